/*
 * Formats reflected objects as log text and writes lines to size-bounded files in batches.
 * PayloadText walks an object's class and its bases, and ValueText renders each field by its kind.
 * A Writer gathers lines in memory and puts itself on a shared waiting list; FlushDue, FlushAll, a
 * full batch, a rotation or the destructor moves them to disk. Character writers live in a static
 * map that owns them, with a faster lookup by ID in front of it. The lists and maps have no lock,
 * so their callers must share one thread.
 */
#include "core/traffic_log.h"

#include "core/position_index.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

namespace TrafficLog {

// The returned reference points at the thread's cached text, so the next call on the same thread
// may change it; copy it to keep it.
const std::string& TimeStamp() {
    // The clock value already includes the local offset, so gmtime_r below only splits it into
    // fields; localtime_r would add the offset twice.
    const auto seconds = static_cast<std::time_t>(std::floor(WallClock::LocalNow()));
    // A busy frame stamps thousands of lines within one second.
    thread_local std::time_t cachedSecond = -1;
    thread_local std::string cached;
    if (seconds == cachedSecond) return cached;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    // Midnight and noon both give 0 here and are shown as 12, while 13 gives 1.
    int hour = tm.tm_hour % 12;
    if (hour == 0) hour = 12;
    cached = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, hour,
                         tm.tm_min, tm.tm_sec);
    cachedSecond = seconds;
    return cached;
}

namespace {

// A type's name as the framework prints it: generic arguments in brackets,
// arrays with [].
std::string TypeText(const Reflect::TypeInfo& type) {
    using Reflect::Kind;
    // Container kinds recurse into their key and element types, so nested generics print in full;
    // a pointer adds nothing and prints as the type it points to.
    switch (type.kind) {
        case Kind::List:
        case Kind::Nullable:
            return fmt::format("{}[{}]", type.name, TypeText(*type.element));
        case Kind::Dictionary:
            return fmt::format("{}[{},{}]", type.name, TypeText(*type.key), TypeText(*type.element));
        case Kind::Array:
            return TypeText(*type.element) + "[]";
        case Kind::Pointer:
            return TypeText(*type.element);
        default:
            return std::string(type.name);
    }
}

}  // namespace

std::string Bounded(const std::string& text) {
    std::string escaped = Log::Escape(text);
    if (escaped.size() <= MaxValueBytes) return escaped;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character fills bytes
    // 1023 and 1024, the cut moves back from 1024 to 1023 and drops the whole character.
    std::size_t end = MaxValueBytes;
    while (end > 0 && (static_cast<unsigned char>(escaped[end]) & 0xc0) == 0x80) --end;
    // The length noted is that of the text before escaping, so it can differ from the escaped
    // length that was tested against the bound.
    return fmt::format("{}...({} bytes)", std::string_view(escaped).substr(0, end), text.size());
}

namespace {

// Fields whose values are secrets by their name.
bool Secret(std::string_view name) {
    // The words match anywhere and in any case, so both "AccessToken" and "tokenCount" count as
    // secret. A new kind of secret field needs its word in this list.
    std::string lower(name);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"token", "password", "secret"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The text a value shows in the payload, or none for null.
std::optional<std::string> ValueText(const Reflect::TypeInfo& type, const void* value) {
    using Reflect::Kind;
    switch (type.kind) {
        case Kind::Bool: return std::string(*static_cast<const bool*>(value) ? "True" : "False");
        case Kind::Char: {
            const auto c = *static_cast<const char16_t*>(value);
            // ASCII shows as the character itself; any other UTF-16 unit shows as its number, so
            // no partial encoding reaches the log.
            if (c < 0x80) return std::string(1, static_cast<char>(c));
            return fmt::format("{}", static_cast<int>(c));
        }
        case Kind::SByte: return fmt::format("{}", *static_cast<const std::int8_t*>(value));
        case Kind::Byte: return fmt::format("{}", *static_cast<const std::uint8_t*>(value));
        case Kind::Int16: return fmt::format("{}", *static_cast<const std::int16_t*>(value));
        case Kind::UInt16: return fmt::format("{}", *static_cast<const std::uint16_t*>(value));
        case Kind::Int32: return fmt::format("{}", *static_cast<const std::int32_t*>(value));
        case Kind::UInt32: return fmt::format("{}", *static_cast<const std::uint32_t*>(value));
        case Kind::Int64: return fmt::format("{}", *static_cast<const std::int64_t*>(value));
        case Kind::UInt64: return fmt::format("{}", *static_cast<const std::uint64_t*>(value));
        case Kind::Single: return fmt::format("{}", *static_cast<const float*>(value));
        case Kind::Double: return fmt::format("{}", *static_cast<const double*>(value));
        case Kind::Decimal: return static_cast<const Sys::Decimal*>(value)->ToString();
        case Kind::String: return Bounded(*static_cast<const std::string*>(value));
        case Kind::Enum: {
            // An enumeration shows its member's name, or the number without one.
            const auto v = type.getEnum(value);
            const auto name = type.Enum() ? type.Enum()->NameOf(v) : std::string_view();
            return name.empty() ? fmt::format("{}", v) : std::string(name);
        }
        case Kind::Nullable: {
            const void* held = type.get(value);
            // No text at all makes AppendFields leave the field out, name included.
            if (!held) return std::nullopt;
            return ValueText(*type.element, held);
        }
        case Kind::Pointer: {
            const void* held = type.get(value);
            if (!held) return std::nullopt;
            // A record shows its own class's name, even through a base pointer.
            if (type.dynamicClass) {
                // Stopping at the class name keeps a nested record from being expanded inside the
                // payload. Without a dynamic class the pointed-to value is rendered by its
                // declared type.
                if (const auto* c = type.dynamicClass(value)) return c->fullName;
            }
            return ValueText(*type.element, held);
        }
        case Kind::DateTime: {
            const auto* t = static_cast<const Sys::DateTime*>(value);
            const auto seconds = static_cast<std::time_t>(std::floor(t->ToUnixSeconds()));
            std::tm tm{};
            gmtime_r(&seconds, &tm);
            return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                               tm.tm_hour, tm.tm_min, tm.tm_sec);
        }
        // Containers and nested objects show only their type, so a payload does not grow with the
        // number of elements.
        case Kind::List:
        case Kind::Array:
        case Kind::Dictionary:
        case Kind::Object:
            return TypeText(type);
    }
    return TypeText(type);
}

void AppendFields(const Reflect::ClassInfo& cls, const void* object, std::string& out) {
    for (const auto& field : cls.fields) {
        // The secret test runs before the value is read, so a secret never becomes text here.
        if (field.access != Reflect::Access::Public || field.property || Secret(field.name)) continue;
        auto text = ValueText(field.Type(), field.Get(object));
        if (!text) continue;
        out += '|';
        out += field.name;
        out += ':';
        out += *text;
    }
    if (const auto* base = cls.Base()) {
        // The base may lie at another address inside the object, so toBase adjusts the pointer
        // before the base's fields are read from it. The cast only satisfies its parameter type.
        AppendFields(*base, cls.toBase(const_cast<void*>(object)), out);
    }
}

}  // namespace

std::string PayloadText(const Reflect::Object& object) {
    const auto& cls = object.GetClass();
    std::string out;
    // Field getters expect the address of the concrete class, which can differ from that of its
    // Reflect::Object part. If the conversion fails the payload is empty.
    const void* self = cls.fromObject(const_cast<Reflect::Object*>(&object));
    if (!self) return out;
    AppendFields(cls, self, out);
    return out;
}

namespace {
Limits& CurrentLimits() {
    static Limits limits;
    return limits;
}
}  // namespace

// Writers read the limits at each line, so a change also reaches files that are already open.
void SetLimits(Limits limits) { CurrentLimits() = limits; }

namespace {

// Gathered lines are written once they pass this size, whatever the frame.
constexpr std::size_t BatchBytes = 64u << 10;

// Both lists outlive every writer, static ones included.
std::vector<Writer*>& OpenWriters() {
    static auto* writers = new std::vector<Writer*>;
    return *writers;
}

// Writers holding gathered lines, oldest first, with the time each began
// gathering; null where a writer closed meanwhile.
struct Waiting {
    Writer* writer;
    std::chrono::steady_clock::time_point since;
};
std::deque<Waiting>& WaitingWriters() {
    static auto* waiting = new std::deque<Waiting>;
    return *waiting;
}

}  // namespace

Writer::Writer(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {
    // A file opened for appending may already hold data; its length counts toward the size bound.
    // The writer owns the handle from here on and closes it in the destructor.
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
        const long at = std::ftell(file_);
        if (at > 0) size_ = static_cast<std::uint64_t>(at);
    }
    OpenWriters().push_back(this);
}

Writer::~Writer() {
    // The gathered lines must go out while the handle is still open.
    Flush();
    auto& open = OpenWriters();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    // Entries are nulled instead of erased; FlushDue skips null ones when their turn comes.
    for (auto& w : WaitingWriters())
        if (w.writer == this) w.writer = nullptr;
    if (file_) std::fclose(file_);
}

void Writer::Flush() {
    // The writer's entry stays on the waiting list after a flush. When it comes due it finds
    // nothing to write, or writes newer lines a little early.
    if (pending_.empty()) return;
    if (file_) {
        std::fwrite(pending_.data(), 1, pending_.size(), file_);
        std::fflush(file_);
    }
    pending_.clear();
}

void Writer::Rotate() {
    // The gathered lines were counted in the old file's size, so they are written there before it
    // is closed and renamed.
    Flush();
    std::fclose(file_);
    Log::RotateFiles(path_, CurrentLimits().keep);
    // If the new file cannot be opened the handle becomes null, and WriteLine drops this line and
    // later ones.
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
}

void Writer::WriteLine(std::string_view line) {
    if (!file_) return;
    const std::uint64_t bytes = line.size() + 1;
    // The size includes lines still in memory. With a bound of 100 and 90 used, a line of 9
    // characters plus its newline fits exactly, while one of 10 rotates first. An empty file takes
    // a line of any length, which avoids rotating without end.
    if (size_ > 0 && size_ + bytes > CurrentLimits().maxBytes) Rotate();
    if (!file_) return;
    // Only the first line of a batch queues the writer, so the delay runs from the oldest
    // unwritten line.
    if (pending_.empty()) WaitingWriters().push_back({this, std::chrono::steady_clock::now()});
    pending_.append(line);
    pending_ += '\n';
    size_ += bytes;
    if (pending_.size() >= BatchBytes) Flush();
}

void FlushDue() {
    auto& waiting = WaitingWriters();
    if (waiting.empty()) return;
    const auto due = std::chrono::steady_clock::now() -
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(FlushDelay));
    // Entries are added in steady-clock order, so the first one that is not yet due ends the
    // search.
    while (!waiting.empty() && waiting.front().since <= due) {
        auto* writer = waiting.front().writer;
        waiting.pop_front();
        if (writer) writer->Flush();
    }
}

void FlushAll() {
    for (auto* writer : OpenWriters()) writer->Flush();
    // Nothing is left to write, so the queued entries have no further use.
    WaitingWriters().clear();
}

namespace {

std::filesystem::path Folder(const std::string& dataFolder) {
    std::filesystem::path folder = std::filesystem::path(dataFolder) / "userlogs";
    std::error_code ec;
    // The folder is expected; making it costs nothing when it is there.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Counts the times every character writer was closed.
int& Generation() {
    static int generation = 0;
    return generation;
}

std::map<std::string, std::unique_ptr<Writer>>& CharacterWriters() {
    static std::map<std::string, std::unique_ptr<Writer>> writers;
    return writers;
}

}  // namespace

std::unique_ptr<Writer> OpenMain(const std::string& dataFolder) {
    const auto path = Folder(dataFolder) / "all.log";
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        Log::Warning("Cannot open {}", path.string());
        return nullptr;
    }
    return std::make_unique<Writer>(file, path.string());
}

Writer* CharacterWriter(const std::string& dataFolder, int characterId) {
    // Every sent event asks: the writers made for the current folder by ID.
    static std::string knownFolder;
    static PositionIndex<int> known;
    static std::vector<Writer*> knownWriters;
    static int knownGeneration = -1;
    auto& writers = CharacterWriters();
    // The ID lookup holds for one folder and one generation. A change of either drops it, since
    // its plain pointers could name another folder's writers or closed ones.
    if (knownFolder != dataFolder || knownGeneration != Generation()) {
        known.Clear(0);
        knownWriters.clear();
        knownFolder = dataFolder;
        knownGeneration = Generation();
    }
    if (const auto* hit = known.Find(characterId)) return knownWriters[*hit];
    const auto path = (Folder(dataFolder) / (std::to_string(characterId) + ".log")).string();
    auto it = writers.find(path);
    // Going back to an earlier folder finds its writer still in the map, so the file is not
    // truncated a second time.
    if (it == writers.end()) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        // A failure is not remembered, so the next call tries to open the file again.
        if (!file) return nullptr;
        it = writers.emplace(path, std::make_unique<Writer>(file, path)).first;
    }
    // The current count is the position the push_back below fills, so the two must stay together.
    known.Emplace(characterId, knownWriters.size());
    knownWriters.push_back(it->second.get());
    return it->second.get();
}

void CloseAllForTests() {
    // Destroying the writers flushes and closes them, and pointers handed out earlier become
    // invalid. The new generation makes CharacterWriter forget its copies.
    CharacterWriters().clear();
    ++Generation();
}

}  // namespace TrafficLog
