/*
 * Holds the image, material and camera data that a renderer would read, and converts between its
 * forms. Textures store RGBA bytes and exchange float colours through GetPixel and SetPixel, while
 * sprites share a texture and add a rectangle, pivot and scale. Property lookups fall back to a
 * neutral value when a name is missing. Renderers share materials until one is asked for its own,
 * which then replaces the shared one in place. Camera maps between pixels and world units from its
 * node's position and the Screen size.
 */
#include "platform/scene/render.h"

#include "platform/scene/node.h"
#include "platform/scene/world.h"

#include <fmt/format.h>
#include <png.h>

#include <algorithm>
#include <cstring>

namespace Scene {

int Screen::width = 1920;
int Screen::height = 1080;
float Screen::dpi = 160.0f;

namespace {
std::vector<std::string>& PropertyNames() {
    static std::vector<std::string> names;
    return names;
}
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Negative sizes become 0, and a new texture is transparent black. Widening to size_t before
// multiplying keeps the byte count from overflowing int.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // Rows are stored one after another, four bytes per pixel: in a texture 10 wide, (3, 2) starts
    // at byte (2 * 10 + 3) * 4 = 92.
    const auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

// Decodes a PNG into RGBA. The members are replaced only after a full decode, so a failure leaves
// the old picture intact.
bool Texture::LoadImage(std::string_view bytes) {
    png_image image;
    // libpng's simplified API requires a zeroed struct with the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Set before PNG_IMAGE_SIZE, which derives the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    // A hostile header must not make us allocate without bound.
    constexpr png_uint_32 MaxSide = 8192;
    // Checked before the buffer is allocated; at the limit it takes 8192 * 8192 * 4 bytes, or 256
    // MiB.
    if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    pixels_ = std::move(pixels);
    return true;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) sprite->name = texture->name;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Blank(std::string name, int width, int height) {
    auto texture = std::make_shared<Texture>(width, height);
    texture->name = name;
    auto sprite = Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
    // Create already copied the same name from the texture; moving is fine here as the texture has
    // its own copy.
    sprite->name = std::move(name);
    return sprite;
}

float PropertySet::GetFloat(std::string_view name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

Color PropertySet::GetColor(std::string_view name) const {
    auto it = colors.find(name);
    // A missing colour reads the same as a stored Clear; look in the map itself to tell them
    // apart.
    return it == colors.end() ? Color::Clear() : it->second;
}

Vec2 PropertySet::GetTextureOffset(std::string_view name) const {
    auto it = textureOffsets.find(name);
    return it == textureOffsets.end() ? Vec2{} : it->second;
}

std::shared_ptr<Texture> PropertySet::GetTexture(std::string_view name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second;
}

// Ids are the list position plus one, so 0 is never handed out. Names are only appended, which
// keeps an id stable for the whole run.
int Shader::PropertyToID(std::string_view name) {
    auto& names = PropertyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i) + 1;
    }
    names.emplace_back(name);
    return static_cast<int>(names.size());
}

// Unknown ids, including 0 and negatives, give an empty string. The reference may stop being valid
// once PropertyToID adds a name.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    auto& names = PropertyNames();
    return id >= 1 && static_cast<std::size_t>(id) <= names.size() ? names[static_cast<std::size_t>(id) - 1] : none;
}

// The first call replaces each slot with a private copy, or a default material where it was null,
// so edits don't reach other renderers. Later calls return the same copies.
std::vector<MaterialPtr>& MeshRenderer::materials() {
    if (!ownMaterials_) {
        for (auto& m : sharedMaterials) m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        ownMaterials_ = true;
    }
    return sharedMaterials;
}

MaterialPtr Renderer::material() {
    if (!ownMaterial_) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return sharedMaterial;
}

void SpriteRenderer::Describe(std::string& out) const {
    out += fmt::format(" sprite={}", sprite ? sprite->name : "none");
    if (!(color == Color::White())) out += fmt::format(" color=({:.2f},{:.2f},{:.2f},{:.2f})", color.r, color.g, color.b, color.a);
    if (flipX) out += " flipX";
}

// Screen::height spans twice orthographicSize, and x uses the same factor. At size 5 and height
// 1080 a pixel is 10 / 1080 units, so y = 1080 lands 5 above the eye. The node's rotation and
// scale play no part.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Node* node = GetNode();
    const Vec3 eye = node ? node->Position() : Vec3{};
    const float halfHeight = orthographicSize;
    const float unitsPerPixel = Screen::height > 0 ? 2.0f * halfHeight / static_cast<float>(Screen::height) : 0.0f;
    return {eye.x + (screen.x - Screen::width / 2.0f) * unitsPerPixel,
            eye.y + (screen.y - Screen::height / 2.0f) * unitsPerPixel, screen.z + eye.z};
}

// The inverse mapping. With a size of zero or less, x and y fall on the screen centre instead of
// dividing by zero.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Node* node = GetNode();
    const Vec3 eye = node ? node->Position() : Vec3{};
    const float pixelsPerUnit = orthographicSize > 0 ? Screen::height / (2.0f * orthographicSize) : 0.0f;
    return {Screen::width / 2.0f + (world.x - eye.x) * pixelsPerUnit,
            Screen::height / 2.0f + (world.y - eye.y) * pixelsPerUnit, world.z - eye.z};
}

// The first active, enabled camera with the tag wins, in the order the world lists them; callers
// must handle null when there is none.
Camera* Camera::Main() {
    for (auto* camera : World::Instance().FindObjectsOfType<Camera>()) {
        if (camera->IsActiveAndEnabled() && camera->GetNode()->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

}  // namespace Scene
