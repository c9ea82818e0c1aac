// nativehost: runs a native game module on the headless engine.
//
// It puts the launch component in the first scene (which starts the host and the module), steps
// frames at a fixed step until the module stops, the application quits or the frame limit is
// reached, then quits the application so that the module is terminated. The engine log is
// printed as it goes, the overlay as text at the end (and every N frames when asked). Taps press
// the primary pointer at a screen point in their frame and release it in the next, as a player's
// tap does, so that widget events can be seen headless; --scene prints the node tree at the end.
// The exit code is the application's; a module that never started gives 1.

#include "assets/extended_component_settings.h"
#include "host/gui_item.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "launch/launch_main.h"
#include "host/main_entry.h"
#include "objects/nv_object_index.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/scene.h"
#include "platform/engine/shader.h"
#include "platform/engine/sprite.h"
#include "platform/engine/transform.h"
#include "platform/java/desktop_activity.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int64_t kDefaultFrames = 600;

struct Options {
    std::string modulePath;
    int64_t frames = kDefaultFrames;          // 0: no limit
    int64_t overlayEvery = 0;                 // 0: only at the end
    std::map<int64_t, engine::Vector2> taps;  // frame (from 1) -> screen point
    bool printScene = false;
};

void printUsage(std::FILE* out) {
    std::fputs("usage: nativehost [--module PATH] [--frames N] [--overlay-every N] [--tap FRAME:X,Y]... [--scene]\n"
               "Runs a native game module on the headless engine, at 60 frames per second of engine time.\n"
               "  --module PATH       the module's shared library (default: libgame.so next to nativehost)\n"
               "  --frames N          stop after N frames (default 600; 0 runs until the module stops or\n"
               "                      the application quits)\n"
               "  --overlay-every N   also print the overlay every N frames\n"
               "  --tap FRAME:X,Y     press the primary pointer at screen point X,Y in frame FRAME (from 1)\n"
               "                      and release it in the next frame; repeatable, two taps at least two\n"
               "                      frames apart\n"
               "  --scene             print the node tree at the end (names, handles, components, world\n"
               "                      positions)\n",
               out);
}

std::optional<int64_t> parseCount(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The demo module built next to the runner, else the loader's search for the default name.
std::string defaultModulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "libgame.so";
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return NativeModule::ImportName;
}

std::optional<float> parseCoordinate(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "FRAME:X,Y" with FRAME 1 or more and finite coordinates.
bool parseTap(std::string_view text, Options& options) {
    const size_t colon = text.find(':');
    const size_t comma = text.find(',', colon == std::string_view::npos ? 0 : colon);
    if (colon == std::string_view::npos || comma == std::string_view::npos)
        return false;
    const std::optional<int64_t> frame = parseCount(text.substr(0, colon));
    const std::optional<float> x = parseCoordinate(text.substr(colon + 1, comma - colon - 1));
    const std::optional<float> y = parseCoordinate(text.substr(comma + 1));
    if (!frame || *frame < 1 || !x || !y)
        return false;
    options.taps[*frame] = engine::Vector2(*x, *y);
    return true;
}

// 0: run; 1: bad arguments (message printed); 2: help printed.
int parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 2;
        }
        if (arg == "--scene") {
            options.printScene = true;
            continue;
        }
        const bool takesValue =
            arg == "--module" || arg == "--frames" || arg == "--overlay-every" || arg == "--tap";
        if (!takesValue) {
            std::fprintf(stderr, "nativehost: unknown option %s\n", argv[i]);
            printUsage(stderr);
            return 1;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "nativehost: %s needs a value\n", argv[i]);
            return 1;
        }
        const std::string_view value = argv[++i];
        if (arg == "--module") {
            options.modulePath = value;
            continue;
        }
        if (arg == "--tap") {
            if (!parseTap(value, options)) {
                std::fprintf(stderr, "nativehost: --tap needs FRAME:X,Y (a frame of 1 or more, finite coordinates), "
                                     "not \"%s\"\n", argv[i]);
                return 1;
            }
            continue;
        }
        const std::optional<int64_t> count = parseCount(value);
        if (!count) {
            std::fprintf(stderr, "nativehost: %s needs a whole number of 0 or more, not \"%s\"\n", arg.data(),
                         argv[i]);
            return 1;
        }
        (arg == "--frames" ? options.frames : options.overlayEvery) = *count;
    }
    int64_t previous = 0;
    for (const auto& [frame, point] : options.taps) {
        if (previous != 0 && frame - previous < 2) {
            std::fprintf(stderr, "nativehost: the taps of frames %lld and %lld overlap (a tap lasts two frames)\n",
                         static_cast<long long>(previous), static_cast<long long>(frame));
            return 1;
        }
        previous = frame;
    }
    if (options.modulePath.empty())
        options.modulePath = defaultModulePath();
    return 0;
}

std::string colorText(engine::Color c) {
    const engine::Color32 bytes = c.toColor32();
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b, bytes.a);
}

std::string_view rankPrefix(GUILogRank rank) {
    switch (rank) {
    case GUILogRank::Log:
        return "log";
    case GUILogRank::Warning:
        return "warning";
    case GUILogRank::Error:
        return "error";
    case GUILogRank::Fatal:
        return "fatal";
    }
    return "log";
}

void printItems(const std::vector<GUIItem::Ptr>& items, int depth) {
    for (const GUIItem::Ptr& item : items) {
        const std::string indent(static_cast<size_t>(2 * depth + 2), ' ');
        const std::string name = item->name().value_or("<null>");
        if (auto* area = dynamic_cast<GUIItemArea*>(item.get())) {
            const engine::Rect& r = area->region();
            std::printf("%sarea %s (%s) at %g,%g size %gx%g\n", indent.c_str(), name.c_str(),
                        area->direction() == GUIItemArea::LayoutDirection::Vertical ? "vertical" : "horizontal",
                        r.x, r.y, r.width, r.height);
        } else if (auto* label = dynamic_cast<GUIItemLable*>(item.get())) {
            std::printf("%slabel %s: %s %s\n", indent.c_str(), name.c_str(), label->text().value_or("").c_str(),
                        colorText(label->color()).c_str());
        } else if (auto* blank = dynamic_cast<GUIItemBlank*>(item.get())) {
            std::printf("%sblank %s %gx%g\n", indent.c_str(), name.c_str(), blank->size().x, blank->size().y);
        } else {
            std::printf("%sitem %s\n", indent.c_str(), name.c_str());
        }
        printItems(item->ListChildren(), depth + 1);
    }
}

void printOverlay(int64_t frame) {
    std::printf("--- overlay at frame %lld%s ---\n", static_cast<long long>(frame),
                GUIManager::terminateMode() ? " (terminate mode)" : "");
    if (GUIManager::showStat()) {
        if (GUIManager* manager = GUIManager::instance()) {
            const GUIStat& stat = manager->stat();
            std::printf("  statistics: %.1f fps (peak %.1f), %.1f native updates per second (peak %.1f)\n",
                        stat.fps(), stat.peekFPS(), stat.nativeUPS(), stat.peekNativeUPS());
        }
    }
    printItems(GUIItem::getRootItems(), 0);
    for (const GUILog::Ptr& line : GUILog::getAllItems()) // newest first
        std::printf("  [%s] %s\n", rankPrefix(line->rank()).data(), line->text().c_str());
    std::fflush(stdout);
}

void printNode(const engine::Node& node, int depth) {
    std::string components;
    for (const engine::Component* component : node.components()) {
        if (!components.empty())
            components += ", ";
        components += component->type().name();
        // An image names its sprite, so that a sprite from a bundle can be seen on it.
        if (const auto* image = dynamic_cast<const engine::Image*>(component); image != nullptr && image->sprite())
            components += "(" + image->sprite()->name() + ")";
    }
    std::string handle = "-";
    if (const auto* index = node.getComponent<NvObjectIndex>(); index != nullptr && index->handleCode())
        handle = *index->handleCode();
    const engine::Vector3 p = node.transform().position();
    std::printf("%s%s [%s] at %g,%g,%g: %s\n", std::string(static_cast<size_t>(2 * depth + 2), ' ').c_str(),
                node.name().c_str(), handle.c_str(), p.x, p.y, p.z, components.c_str());
    for (const engine::Node* child : node.children())
        printNode(*child, depth + 1);
}

void printScene() {
    for (const engine::Scene* scene : engine::SceneManager::loadedScenes()) {
        std::printf("--- scene %s ---\n", scene->name().c_str());
        for (const engine::Node* root : scene->roots())
            printNode(*root, 0);
    }
    std::fflush(stdout);
}

// The pointer state for the frame about to be stepped (from 1): a tap's release, then its press.
void applyTaps(const Options& options, int64_t frame) {
    if (options.taps.contains(frame - 1))
        engine::Input::setMouseButton(0, false);
    if (const auto tap = options.taps.find(frame); tap != options.taps.end()) {
        engine::Input::setMousePosition(tap->second);
        engine::Input::setMouseButton(0, true);
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int parsed = parseOptions(argc, argv, options); parsed != 0)
        return parsed == 2 ? 0 : 1;

    engine::Log::setSink([](const engine::LogEntry& entry) {
        std::printf("%s\n", engine::Log::format(entry).c_str());
        std::fflush(stdout);
    });
    java::JavaPlayer::setCurrentActivity(std::make_shared<java::DesktopActivity>());
    // The runner's shader registry holds every shader the component library requires.
    for (std::string_view name : ExtendedComponentSettings::kMinRequiredShaders)
        engine::Shader::add(std::string(name));
    for (std::string_view name : ExtendedComponentSettings::kPotentialRequiredShaders)
        engine::Shader::add(std::string(name));
    const std::string modulePath = options.modulePath;
    NativeLauncherUtilities::setModuleSource([modulePath] { return NativeModule::fromLibrary(modulePath); });
    std::printf("nativehost: module %s\n", modulePath.c_str());

    // The scene's main camera, as a game scene has one (root canvases render through it).
    engine::Node& camera = engine::Node::create("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    engine::Node::create("Main").addComponent<Main>();

    bool started = NativeImplement::MainEntry::mainInstance() != nullptr;
    int64_t frame = 0;
    std::optional<int> exitCode;
    while (options.frames == 0 || frame < options.frames) {
        applyTaps(options, frame + 1);
        exitCode = engine::Engine::runUntilQuit(kFrameStep, 1);
        ++frame;
        if (exitCode)
            break;
        if (options.overlayEvery > 0 && frame % options.overlayEvery == 0)
            printOverlay(frame);
        if (NativeImplement::MainEntry::mainInstance() == nullptr)
            break; // the module stopped (or never started)
        started = true;
    }
    if (options.printScene)
        printScene();
    if (!exitCode) {
        engine::Application::quit(0);
        engine::Engine::sendApplicationQuit();
        exitCode = engine::Application::exitCode();
    }
    printOverlay(frame);
    std::printf("nativehost: %lld frames, exit code %d\n", static_cast<long long>(frame), *exitCode);
    std::fflush(stdout);
    engine::Engine::shutdown();
    if (!started) {
        std::fprintf(stderr, "nativehost: the native module did not start\n");
        return 1;
    }
    return *exitCode;
}
