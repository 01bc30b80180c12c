/*
 * Loads shader files by name, reads their "//!" lines into render state and property defaults, and
 * stores the global shader values. find() checks the name and reads the file under searchFolder(),
 * and the constructor parses it; loaded shaders stay in one cache, while failures return the
 * shared error shader. Property names become small integers through one registry, and those
 * integers index the global values and tag the defaults. The registry takes a lock; the cache and
 * the globals do not, so they belong to the main thread.
 */
#include "platform/render/Shader.h"

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>
#include <unordered_map>

#ifndef VALLORA_SOURCE_DIR
#define VALLORA_SOURCE_DIR ""
#endif

namespace plat {
namespace {

// Drawn in place of a missing or broken shader: loud magenta, no culling.
constexpr const char* kErrorSource = R"(//! cull off
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
void main() { gl_Position = vl_MatrixVP * vl_ObjectToWorld * vec4(vl_Vertex, 1.0); }
#endif
#ifdef FRAGMENT
out vec4 vl_FragColor;
void main() { vl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

struct Registry {
    std::mutex m;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Registry& registry() {
    static Registry r;
    return r;
}

struct ShaderCache {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
    std::set<std::string, std::less<>> reported;
    std::filesystem::path folder;
    bool folderSet = false;
};
ShaderCache& cache() {
    static ShaderCache c;
    return c;
}

// Indexed by property id. An empty optional is a name that has an id but no global value.
std::vector<std::optional<ShaderValue>>& globals() {
    static std::vector<std::optional<ShaderValue>> g;
    return g;
}

// Ids are not reused: a shader loaded again after clearCache() gets a new one.
std::atomic<std::uint64_t> gNextShaderId{1};

std::filesystem::path defaultFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Starts two levels up from the program: /opt/app/bin/game looks in
        // /opt/app/share/vallora/shaders.
        auto installed = exe.parent_path().parent_path() / "share" / "vallora" / "shaders";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return std::filesystem::path(VALLORA_SOURCE_DIR) / "data" / "shaders";
}

// Names are the program's own, but they become paths: keep them inside the shader folder.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    // The cast matters: isalnum is undefined for negative char values, which UTF-8 bytes can be.
    // Dots are refused here, so "../x" ends at this loop.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' '))
            return false;
    // Checks each part between slashes. "a/b" gives "a" (start 0, end 1) and "b" (start 2, end 3),
    // then start 4 ends the loop; "a//b" fails on its empty middle part.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// The views point into the caller's text and must not outlive it. Carriage returns count as
// blanks, so files with Windows line ends parse the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// from_chars ignores the locale, and the whole word must be used up: "0.5" passes, "0.5f" and "+1"
// fail.
bool parseFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Grows the list up to the id: with 3 entries, id 7 resizes it to 8 and leaves 3 to 6 empty.
// Growing may move the entries, so a pointer from globalValue() must not be kept across this call.
void setGlobal(std::string_view name, ShaderValue v) {
    const int id = Shader::propertyToID(name);
    auto& g = globals();
    if (g.size() <= static_cast<std::size_t>(id)) g.resize(static_cast<std::size_t>(id) + 1);
    g[static_cast<std::size_t>(id)] = std::move(v);
}

} // namespace

Shader::Shader(std::string name, std::string source, bool error)
    : name_(std::move(name)), source_(std::move(source)), error_(error), id_(gNextShaderId++) {
    parseDirectives(source_, state_, defaults_);
}

const ShaderValue* Shader::defaultValue(int id) const {
    for (auto& [k, v] : defaults_)
        if (k == id) return &v;
    return nullptr;
}

void Shader::reportGpuFailure(std::string_view log) const {
    // The flag belongs to this object, so the same shader loaded anew after clearCache() can log
    // again.
    if (gpuFailureLogged_) return;
    gpuFailureLogged_ = true;
    logErrorF("Shader \"{}\" does not compile; drawing with the error shader: {}", name_, log);
}

std::shared_ptr<Shader> Shader::errorShader() {
    static std::shared_ptr<Shader> s = std::make_shared<Shader>("Hidden/Error", kErrorSource, true);
    return s;
}

// Whoever holds a shader keeps the old object, while the next find() reads the file again. Missing
// names can be logged once more too.
void Shader::clearCache() {
    auto& c = cache();
    c.byName.clear();
    c.reported.clear();
}

// An empty folder goes back to the default one, worked out on next use. Cached shaders came from
// the former folder, so they must go.
void Shader::setSearchFolder(const std::filesystem::path& folder) {
    auto& c = cache();
    c.folder = folder;
    c.folderSet = !folder.empty();
    clearCache();
}

std::filesystem::path Shader::searchFolder() {
    auto& c = cache();
    if (!c.folderSet) {
        c.folder = defaultFolder();
        c.folderSet = true;
    }
    return c.folder;
}

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    auto& c = cache();
    // A hit returns before any check or file access, so edits to a file show only after
    // clearCache().
    if (auto it = c.byName.find(name); it != c.byName.end()) return it->second;
    std::string why;
    std::string source;
    if (!validName(name)) {
        why = "not a valid shader name";
    } else {
        std::filesystem::path path = searchFolder() / (std::string(name) + ".glsl");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            why = "no file " + path.string();
        } else {
            std::ostringstream ss;
            ss << in.rdbuf();
            source = ss.str();
        }
    }
    if (!why.empty()) {
        // insert().second is true only for a name not reported before, which limits the log to one
        // line per name until clearCache().
        if (c.reported.insert(std::string(name)).second)
            logErrorF("Shader \"{}\" not found ({}); drawing with the error shader", name, why);
        return errorShader(); // not cached: a file added later is found
    }
    auto s = std::make_shared<Shader>(std::string(name), std::move(source), false);
    c.byName.emplace(std::string(name), s);
    return s;
}

// Scans the whole text, not just its head. A later line overrides an earlier one, and unknown keys
// are skipped.
void Shader::parseDirectives(std::string_view src, RenderState& state,
                             std::vector<std::pair<int, ShaderValue>>& defaults) {
    std::size_t pos = 0;
    while (pos < src.size()) {
        std::size_t end = src.find('\n', pos);
        if (end == std::string_view::npos) end = src.size();
        std::string_view line = src.substr(pos, end - pos);
        // Set before the continues below, or a line that is not a directive would loop forever.
        pos = end + 1;
        std::size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string_view::npos || line.substr(lead, 3) != "//!") continue;
        auto w = words(line.substr(lead + 3));
        if (w.size() < 2) continue;
        const std::string_view key = w[0], arg = w[1];
        // Takes a queue name or a number: "2500" gives 2500. A word that does not start with a
        // number leaves the queue as it was.
        if (key == "queue") {
            if (arg == "Background")
                state.queue = renderQueue::Background;
            else if (arg == "Geometry")
                state.queue = renderQueue::Geometry;
            else if (arg == "Transparent")
                state.queue = renderQueue::Transparent;
            else if (arg == "Overlay")
                state.queue = renderQueue::Overlay;
            else
                std::from_chars(arg.data(), arg.data() + arg.size(), state.queue);
        } else if (key == "blend") {
            // Words not listed fall to the last choice, here Off. For ztest that is LessEqual,
            // which is how "lequal" is met, and for cull it is Back.
            state.blend = arg == "alpha"      ? BlendMode::Alpha
                          : arg == "additive" ? BlendMode::Additive
                                              : BlendMode::Off;
        } else if (key == "zwrite") {
            state.zwrite = arg != "off";
        } else if (key == "ztest") {
            state.ztest = arg == "less"      ? DepthTest::Less
                          : arg == "equal"   ? DepthTest::Equal
                          : arg == "greater" ? DepthTest::Greater
                          : arg == "always"  ? DepthTest::Always
                                             : DepthTest::LessEqual;
        } else if (key == "cull") {
            state.cull = arg == "off" ? CullMode::Off : arg == "front" ? CullMode::Front : CullMode::Back;
        } else if (key == "default" && w.size() >= 3) {
            const int id = propertyToID(arg);
            ShaderValue v;
            // A 1x1 texture stands for the word. Black keeps alpha 1, so only its colour is zero.
            if (w[2] == "white" || w[2] == "black") {
                auto t = std::make_shared<Texture>(1, 1);
                t->name = std::string(w[2]);
                float c = w[2] == "white" ? 1.f : 0.f;
                t->setPixel(0, 0, {c, c, c, 1.f});
                v = t;
            } else {
                // One number makes a float, two to four make a Vector4 with zeros for what is
                // missing: "0.5" gives 0.5, "0.5 2" gives (0.5, 2, 0, 0). A fifth number is
                // ignored.
                Vector4 vec(0.f);
                std::size_t n = 0;
                for (std::size_t i = 2; i < w.size() && n < 4; ++i, ++n)
                    if (!parseFloat(w[i], vec[static_cast<int>(n)])) break;
                if (n == 1)
                    v = vec.x;
                else
                    v = vec;
            }
            // Keeps one entry per id, the last one in the file, so defaultValue() can stop at its
            // first match.
            std::erase_if(defaults, [id](auto& p) { return p.first == id; });
            defaults.emplace_back(id, std::move(v));
        }
    }
}

// Ids count up from 0 in the order names are first seen, so they can differ between runs and
// should not be saved. The lock covers search and insert together; otherwise two threads could
// give one name two ids.
int Shader::propertyToID(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.m);
    auto it = r.ids.find(std::string(name));
    if (it != r.ids.end()) return it->second;
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::propertyName(int id) {
    auto& r = registry();
    std::lock_guard lock(r.m);
    static const std::string none;
    if (id < 0 || static_cast<std::size_t>(id) >= r.names.size()) return none;
    return r.names[static_cast<std::size_t>(id)]; // entries are never removed, so the reference stays valid
}

void Shader::setGlobalFloat(std::string_view name, float v) {
    setGlobal(name, v);
}
void Shader::setGlobalInt(std::string_view name, int v) {
    setGlobal(name, v);
}
void Shader::setGlobalVector(std::string_view name, const Vector4& v) {
    setGlobal(name, v);
}
void Shader::setGlobalColor(std::string_view name, const Color& c) {
    setGlobal(name, Vector4(c.r, c.g, c.b, c.a));
}
void Shader::setGlobalMatrix(std::string_view name, const Matrix4x4& m) {
    setGlobal(name, m);
}
void Shader::setGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    setGlobal(name, std::move(t));
}

// Null for an unknown id or an unset value. A texture set to null still counts as set and gives a
// non-null pointer.
const ShaderValue* Shader::globalValue(int id) {
    auto& g = globals();
    if (id < 0 || static_cast<std::size_t>(id) >= g.size() || !g[static_cast<std::size_t>(id)])
        return nullptr;
    return &*g[static_cast<std::size_t>(id)];
}

// Reading a name that was never set still registers it, and gives 0.
float Shader::getGlobalFloat(std::string_view name) {
    const ShaderValue* v = globalValue(propertyToID(name));
    return v ? shaderValueFloat(*v) : 0.f;
}
int Shader::getGlobalInt(std::string_view name) {
    const ShaderValue* v = globalValue(propertyToID(name));
    return v ? shaderValueInt(*v) : 0;
}
Vector4 Shader::getGlobalVector(std::string_view name) {
    const ShaderValue* v = globalValue(propertyToID(name));
    return v ? shaderValueVector(*v) : Vector4(0.f);
}
std::shared_ptr<Texture> Shader::getGlobalTexture(std::string_view name) {
    const ShaderValue* v = globalValue(propertyToID(name));
    if (!v) return nullptr;
    if (auto* t = std::get_if<std::shared_ptr<Texture>>(v)) return *t;
    return nullptr;
}
void Shader::clearGlobals() {
    globals().clear();
}

float shaderValueFloat(const ShaderValue& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto* vec = std::get_if<Vector4>(&v)) return vec->x;
    return 0.f;
}
int shaderValueInt(const ShaderValue& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // Rounds to nearest, halves away from zero: 2.5 gives 3, -2.5 gives -3, 0.4 gives 0.
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(std::lround(*f));
    if (auto* vec = std::get_if<Vector4>(&v)) return static_cast<int>(std::lround(vec->x));
    return 0;
}
// A lone number fills x only: 2 gives (2, 0, 0, 0), not (2, 2, 2, 2).
Vector4 shaderValueVector(const ShaderValue& v) {
    if (auto* vec = std::get_if<Vector4>(&v)) return *vec;
    if (auto* f = std::get_if<float>(&v)) return Vector4(*f, 0, 0, 0);
    if (auto* i = std::get_if<int>(&v)) return Vector4(static_cast<float>(*i), 0, 0, 0);
    return Vector4(0.f);
}

} // namespace plat
