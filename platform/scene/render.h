#pragma once
// Pictures and their renderers: textures, sprites, materials with named
// properties, sprite renderers, cameras and the virtual screen. Nothing is
// drawn; every value is kept so tests (and a renderer) can read it.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Scene {

enum class FilterMode { Point, Bilinear, Trilinear };

class Texture {
public:
    Texture(int width = 2, int height = 2);
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    bool compressed = false;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // RGBA, 8 bits per channel, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Decodes a PNG file's bytes into this texture, taking the image's size.
    // False (and the texture unchanged) when the bytes are not a picture.
    bool LoadImage(std::string_view bytes);
    // Compression in the engine's sense: only recorded here.
    void Compress(bool highQuality) { compressed = true, compressedHighQuality = highQuality; }
    bool compressedHighQuality = false;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};  // relative to rect
    float pixelsPerUnit = 100.0f;

    // A picture over a part of a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                          float pixelsPerUnit = 100.0f);
    // A stand-in picture of the given size (templates and tests).
    static std::shared_ptr<Sprite> Blank(std::string name, int width = 2, int height = 2);
};
using SpritePtr = std::shared_ptr<Sprite>;

// Shader property names as numbers, for code that looks them up once.
struct Shader {
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);  // "" for an unknown number
};

// Named shader properties.
struct PropertySet {
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, Vec2, std::less<>> textureOffsets;
    std::map<std::string, Vec2, std::less<>> textureScales;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;

    void SetFloat(std::string_view name, float value) { floats.insert_or_assign(std::string(name), value); }
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }
    void SetColor(std::string_view name, Color value) { colors.insert_or_assign(std::string(name), value); }
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const { return colors.find(name) != colors.end(); }
    void SetTextureOffset(std::string_view name, Vec2 value) {
        textureOffsets.insert_or_assign(std::string(name), value);
    }
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vec2 value) { textureScales.insert_or_assign(std::string(name), value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
        textures.insert_or_assign(std::string(name), std::move(value));
    }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void Clear() { *this = PropertySet{}; }

    void SetFloat(int id, float value) { SetFloat(Shader::PropertyName(id), value); }
    float GetFloat(int id) const { return GetFloat(Shader::PropertyName(id)); }
    void SetColor(int id, Color value) { SetColor(Shader::PropertyName(id), value); }
    Color GetColor(int id) const { return GetColor(Shader::PropertyName(id)); }
};

class Material : public PropertySet {
public:
    explicit Material(std::string name_ = "", std::string shader_ = "") : name(std::move(name_)), shader(std::move(shader_)) {}
    std::string name;
    std::string shader;
    Color color() const { return HasColor("_Color") ? GetColor("_Color") : Color::White(); }
};
using MaterialPtr = std::shared_ptr<Material>;

// Per-renderer overrides of a shared material's properties.
class PropertyBlock : public PropertySet {};

// Anything drawn in the world.
class Renderer : public Component {
public:
    MaterialPtr sharedMaterial;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // The renderer's own copy of its material, made on first use.
    MaterialPtr material();
    void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(PropertyBlock& block) const { block = block_; }
    const PropertyBlock& Block() const { return block_; }

private:
    PropertyBlock block_;
    bool ownMaterial_ = false;
};

// A renderer of several materials (a skeleton's body, say).
class MeshRenderer : public Renderer {
public:
    std::vector<MaterialPtr> sharedMaterials;
    // The renderer's own copies, made on first use.
    std::vector<MaterialPtr>& materials();

private:
    bool ownMaterials_ = false;
};

class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    Vec2 size{1, 1};
    void Describe(std::string& out) const override;
};

// The virtual screen the client draws on.
struct Screen {
    static int width;
    static int height;
    static float dpi;
    static void Reset() { width = 1920, height = 1080, dpi = 160.0f; }
};

// An orthographic camera looking down -z.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    bool orthographic = true;
    Color backgroundColor = Color::Black();
    float fieldOfView = 60.0f;
    // One bit per render layer the camera draws.
    int cullingMask = ~0;

    // Screen pixels (origin bottom left) to world and back; z is kept.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The enabled camera tagged "MainCamera" on an active object.
    static Camera* Main();
};

}  // namespace Scene
