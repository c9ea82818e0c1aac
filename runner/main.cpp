// nativehost: runs a native game module on the headless engine, as a module's CI would.
//
// It puts the launch component in the first scene (which starts the host and the module), steps
// frames at a fixed step until the module stops, the application quits or the frame limit is
// reached, then quits the application so that the module is terminated. The engine log is
// printed as it goes, the overlay as text at the end (and every N frames when asked). A pointer
// script (taps, downs, moves and ups of the primary pointer) drives the engine's input frame by
// frame, so that widget events, drags and holds can be seen headless; the scene can be printed or
// written as JSON at the end, and the log written as JSON lines. A crash or a hung call into the
// module ends the run with a report (runner/run_guard.h). The exit code tells how the run ended
// (exitCodeHelp below).

#include "assets/extended_component_settings.h"
#include "host/gui_item.h"
#include "host/gui_log.h"
#include "host/gui_manager.h"
#include "host/main_entry.h"
#include "host/run_watch.h"
#include "launch/launch_main.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/shader.h"
#include "platform/java/desktop_activity.h"
#include "runner/run_guard.h"
#include "runner/scene_dump.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>

namespace {

// The engine time of one frame, and with --realtime the wall time too. The default of 600 frames
// thus runs 10 seconds of engine time.
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int64_t kDefaultFrames = 600;
// From this limit the watchdog also takes its other times: 30 s gives a slow-call limit of 3 s and
// a poll every 100 ms.
constexpr double kDefaultUpdateTimeoutSeconds = 30;

// Exit codes.
constexpr int kExitClean = 0;
// Also the result when an output file cannot be opened, when the scene JSON could not be written
// at the end, or when a tap's handle gives no usable rectangle, even though the module has run by
// then.
constexpr int kExitNotStarted = 1;
constexpr int kExitInterfaceFailure = 2;
constexpr int kExitStrictFailure = 3;

// One step of the pointer script, in the frame it belongs to. A tap is a down in its frame and an
// up in the next; a tap at a handle presses the centre of the node's screen rectangle as it is in
// that frame.
struct PointerStep {
    // Move leaves the button as it is. Down and Up have to alternate over the whole script, which
    // checkPointerScript enforces before the run.
    enum class Kind { Down, Move, Up };
    Kind kind;
    std::variant<engine::Vector2, std::string> at; // a screen point, or a node's handle
    std::string_view option;                       // "--tap", "--down", ..., for messages
};

// Filled by parseOptions and only read afterwards. An empty string means that the option was not
// given, which is why the parser refuses empty values for the path options.
struct Options {
    std::string modulePath;
    int64_t frames = kDefaultFrames;                  // 0: no limit
    int64_t overlayEvery = 0;                         // 0: only at the end
    std::multimap<int64_t, PointerStep> pointer;      // frame (from 1) -> step, in the order given
    std::map<int64_t, int64_t> taps;                  // a tap's frame -> nothing; for the overlap check
    bool printScene = false;
    std::string sceneJson;
    std::string logJson;
    std::string preferences;
    bool strict = false;
    bool realtime = false;
    double updateTimeoutSeconds = kDefaultUpdateTimeoutSeconds;
};

constexpr const char* kUsage =
    "usage: nativehost [--module PATH] [--frames N] [--overlay-every N] [--tap FRAME:X,Y|FRAME:@HANDLE]...\n"
    "                  [--down FRAME:X,Y]... [--move FRAME:X,Y]... [--up FRAME:X,Y]... [--scene]\n"
    "                  [--scene-json FILE] [--log-json FILE] [--preferences DIR] [--strict]\n"
    "                  [--update-timeout SECONDS] [--realtime]\n"
    "Runs a native game module on the headless engine, at 60 frames per second of engine time; frames\n"
    "run as fast as the machine allows unless --realtime is given.\n"
    "  --module PATH       the module's shared library (default: libgame.so next to nativehost)\n"
    "  --frames N          stop after N frames (default 600; 0 runs until the module stops or\n"
    "                      the application quits)\n"
    "  --overlay-every N   also print the overlay every N frames\n"
    "  --tap FRAME:X,Y     press the primary pointer at screen point X,Y (pixels from the bottom left)\n"
    "                      in frame FRAME (from 1) and release it in the next frame; repeatable\n"
    "  --tap FRAME:@HANDLE the same at the centre of the screen rectangle of the node of HANDLE\n"
    "  --down FRAME:X,Y    press the primary pointer at X,Y in frame FRAME; repeatable\n"
    "  --move FRAME:X,Y    move the primary pointer (pressed or not) to X,Y in frame FRAME; repeatable\n"
    "  --up FRAME:X,Y      release the primary pointer at X,Y in frame FRAME; repeatable\n"
    "                      (one pointer step per frame; a down while pressed, or an up while not\n"
    "                      pressed, is refused)\n"
    "  --scene             print the node tree at the end (names, handles, components, world\n"
    "                      positions)\n"
    "  --scene-json FILE   write the scene at the end as JSON (nodes with their handles, active\n"
    "                      flags, components, world positions, rectangles and widget states)\n"
    "  --log-json FILE     write the log as JSON lines: {\"frame\", \"level\", \"text\"} per line\n"
    "  --preferences DIR   keep the module's stored preferences in DIR (default: persistent/ under\n"
    "                      the working directory)\n"
    "  --strict            end with exit code 3 when an entry point reported a failure, a critical\n"
    "                      message was sent or the module called the emergency callback\n"
    "  --update-timeout SECONDS\n"
    "                      end the run (exit code 124) when one call into the module runs longer\n"
    "                      (default 30; 0 switches the watchdog off); calls slower than a tenth of\n"
    "                      it are logged once each\n"
    "  --realtime          pace the frames at 60 per second of wall time\n"
    "Exit codes:\n"
    "  0    the module ran and ended cleanly\n"
    "  1    the module did not start (or the options are wrong); the reason is one line on stderr\n"
    "  2    the interface ended with a failure (an update answered false, an export is missing, the\n"
    "       module disconnected as an error)\n"
    "  3    with --strict: a failure report, critical message or emergency call during the run\n"
    "  124  the watchdog ended a call into the module that ran longer than the update timeout\n"
    "  128+N  the runner died of signal N (139: a segmentation fault), after a crash report\n"
    "  other  the code the module gave to ExitApplicationAsCode, as it is\n";

// The whole text has to be one number. "12x" stops before the end, "-1" is negative and a value
// beyond 64 bits sets the error, so each of them gives nothing; "0" is accepted, since --frames
// and --overlay-every give it a meaning.
std::optional<int64_t> parseCount(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" as numbers; the isfinite test keeps them out of
    // coordinates and timeouts.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The demo module built next to the runner, else the loader's search for the default name.
std::string defaultModulePath() {
    // The error_code overloads report a failure instead of throwing. If the link cannot be read or
    // nothing lies beside the executable, control falls through to the default name.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "libgame.so";
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return NativeModule::ImportName;
}

// "FRAME:X,Y" with FRAME 1 or more and finite coordinates, or (allowHandle) "FRAME:@HANDLE".
std::optional<std::pair<int64_t, std::variant<engine::Vector2, std::string>>> parsePointer(std::string_view text,
                                                                                         bool allowHandle) {
    // For "12:100,50.5" the colon is at 2, so the frame is 12 and the rest, "100,50.5", splits at
    // its comma into x 100 and y 50.5. A second comma would stay in the y part and make
    // parseNumber refuse it.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<int64_t> frame = parseCount(text.substr(0, colon));
    // Frames count from 1, and checkPointerScript uses 0 as its "none yet" value.
    if (!frame || *frame < 1)
        return std::nullopt;
    const std::string_view at = text.substr(colon + 1);
    // Everything after the @ is the handle, commas included. A lone "@" has no handle, falls
    // through to the coordinate form and is refused there for its missing comma.
    if (allowHandle && at.size() > 1 && at[0] == '@')
        return std::pair{*frame, std::variant<engine::Vector2, std::string>(std::string(at.substr(1)))};
    const size_t comma = at.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> x = parseNumber(at.substr(0, comma));
    const std::optional<double> y = parseNumber(at.substr(comma + 1));
    // The values are tested again as floats: 1e300 is finite as a double but not in the float
    // coordinates that the engine takes.
    if (!x || !y || !std::isfinite(static_cast<float>(*x)) || !std::isfinite(static_cast<float>(*y)))
        return std::nullopt;
    return std::pair{*frame, std::variant<engine::Vector2, std::string>(
                                 engine::Vector2(static_cast<float>(*x), static_cast<float>(*y)))};
}

// The script's steps in frame order: one step per frame, downs only while released and ups only
// while pressed. Prints the first fault.
bool checkPointerScript(const Options& options) {
    // Taps are checked first, and on their own, to give a message about taps rather than one about
    // clashing steps. Taps in frames 5 and 6 differ by 1 and are refused, because the first is
    // released in frame 6 where the second presses; 5 and 7 are fine. The same tap given twice has
    // only one key here, and is caught by the next loop.
    int64_t previousTap = 0;
    for (const auto& [frame, unused] : options.taps) {
        if (previousTap != 0 && frame - previousTap < 2) {
            std::fprintf(stderr, "nativehost: the taps of frames %lld and %lld overlap (a tap lasts two frames)\n",
                         static_cast<long long>(previousTap), static_cast<long long>(frame));
            return false;
        }
        previousTap = frame;
    }
    int64_t previous = 0;
    std::optional<int64_t> pressedSince;
    // The multimap walks by frame, whatever the order of the options on the command line, so two
    // steps of one frame are neighbours and comparing with the previous frame finds them. A --down
    // or --move in the release frame of a tap is refused in this way too.
    for (const auto& [frame, step] : options.pointer) {
        if (frame == previous) {
            std::fprintf(stderr, "nativehost: two pointer steps in frame %lld (one step per frame; a tap takes "
                                 "its frame and the next)\n", static_cast<long long>(frame));
            return false;
        }
        previous = frame;
        // pressedSince holds the frame of the open press. A press still open after the last step
        // is accepted: the pointer then stays down until the run ends.
        if (step.kind == PointerStep::Kind::Down && pressedSince) {
            std::fprintf(stderr, "nativehost: %s in frame %lld while the pointer is pressed (since frame %lld)\n",
                         step.option.data(), static_cast<long long>(frame), static_cast<long long>(*pressedSince));
            return false;
        }
        if (step.kind == PointerStep::Kind::Up && !pressedSince) {
            std::fprintf(stderr, "nativehost: %s in frame %lld while the pointer is not pressed\n", step.option.data(),
                         static_cast<long long>(frame));
            return false;
        }
        if (step.kind == PointerStep::Kind::Down)
            pressedSince = frame;
        else if (step.kind == PointerStep::Kind::Up)
            pressedSince.reset();
    }
    return true;
}

// 0: run; 1: bad arguments (message printed); 2: help printed.
int parseOptions(int argc, char** argv, Options& options) {
    // Options are taken from left to right and the first fault ends the parse. A single-value
    // option given twice keeps its last value, while pointer steps add up.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 2;
        }
        // These flags take no value and are handled before the value check below, so they may
        // stand last on the command line.
        if (arg == "--scene" || arg == "--strict" || arg == "--realtime") {
            (arg == "--scene" ? options.printScene : arg == "--strict" ? options.strict : options.realtime) = true;
            continue;
        }
        static constexpr std::string_view kTakesValue[] = {
            "--module", "--frames",     "--overlay-every", "--tap",         "--down",           "--move",
            "--up",     "--scene-json", "--log-json",      "--preferences", "--update-timeout",
        };
        // Unknown options are told apart before the value is looked at; otherwise a mistyped last
        // option would be reported as lacking a value. A new option that takes a value needs an
        // entry in this list and a branch below.
        if (std::find(std::begin(kTakesValue), std::end(kTakesValue), arg) == std::end(kTakesValue)) {
            std::fprintf(stderr, "nativehost: unknown option %s\n", argv[i]);
            std::fputs(kUsage, stderr);
            return 1;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "nativehost: %s needs a value\n", argv[i]);
            return 1;
        }
        // The value is taken as it is, even if it begins with "--". From here on argv[i] is the
        // value and arg still the option, which the messages below rely on.
        const std::string_view value = argv[++i];
        if (arg == "--module" || arg == "--scene-json" || arg == "--log-json" || arg == "--preferences") {
            if (value.empty()) {
                std::fprintf(stderr, "nativehost: %s needs a value\n", arg.data());
                return 1;
            }
            (arg == "--module"       ? options.modulePath
             : arg == "--scene-json" ? options.sceneJson
             : arg == "--log-json"   ? options.logJson
                                     : options.preferences) = value;
            continue;
        }
        if (arg == "--tap" || arg == "--down" || arg == "--move" || arg == "--up") {
            const bool tap = arg == "--tap";
            const auto parsed = parsePointer(value, tap);
            if (!parsed) {
                std::fprintf(stderr, "nativehost: %s needs FRAME:X,Y%s (a frame of 1 or more, finite coordinates), "
                                     "not \"%s\"\n", arg.data(), tap ? " or FRAME:@HANDLE" : "", argv[i]);
                return 1;
            }
            const auto& [frame, at] = *parsed;
            // The view refers to a literal, so the copy kept in each step stays valid for the run
            // and ends in a null character, as printing it with %s requires.
            const std::string_view option = arg == "--tap" ? "--tap" : arg == "--down" ? "--down" : arg == "--move" ? "--move" : "--up";
            // A tap becomes two steps: "--tap 10:@H" stores a down in frame 10 and an up in frame
            // 11, both with the handle. The up does not look the handle up again; applyPointer
            // uses the point of the press.
            if (tap) {
                options.taps[frame] = frame;
                options.pointer.emplace(frame, PointerStep{PointerStep::Kind::Down, at, option});
                options.pointer.emplace(frame + 1, PointerStep{PointerStep::Kind::Up, at, option});
            } else {
                const PointerStep::Kind kind = arg == "--down"   ? PointerStep::Kind::Down
                                               : arg == "--move" ? PointerStep::Kind::Move
                                                                 : PointerStep::Kind::Up;
                options.pointer.emplace(frame, PointerStep{kind, at, option});
            }
            continue;
        }
        if (arg == "--update-timeout") {
            const std::optional<double> seconds = parseNumber(value);
            // The upper bound keeps the later conversion in range: 1000000 s are 1e15 nanoseconds,
            // well inside a 64-bit count.
            if (!seconds || *seconds < 0 || *seconds > 1e6) {
                std::fprintf(stderr, "nativehost: --update-timeout needs a number of seconds from 0 to 1000000, "
                                     "not \"%s\"\n", argv[i]);
                return 1;
            }
            options.updateTimeoutSeconds = *seconds;
            continue;
        }
        // Only --frames and --overlay-every get this far. An option in the list above without its
        // own branch would end here as well and overwrite overlayEvery.
        const std::optional<int64_t> count = parseCount(value);
        if (!count) {
            std::fprintf(stderr, "nativehost: %s needs a whole number of 0 or more, not \"%s\"\n", arg.data(),
                         argv[i]);
            return 1;
        }
        (arg == "--frames" ? options.frames : options.overlayEvery) = *count;
    }
    // The script is checked after the loop because the steps can come in any order and a press may
    // be given after its release.
    if (!checkPointerScript(options))
        return 1;
    if (options.modulePath.empty())
        options.modulePath = defaultModulePath();
    return 0;
}

// Two hexadecimal digits per channel with alpha last: bytes 255, 128, 0, 255 give "#FF8000FF".
std::string colorText(engine::Color c) {
    const engine::Color32 bytes = c.toColor32();
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b, bytes.a);
}

// The views refer to literals, so the caller can print their data() with %s. A value outside the
// enumeration is shown as "log".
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

// Prints depth first, each parent before its children. Roots are indented by 2 spaces and each
// level by 2 more, so an item at depth 3 starts after 8. The first matching cast decides the form
// of the line; children are printed for every kind of item.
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
    // The statistics need both the switch and a living manager, whereas the items and log lines
    // come from static lists and are printed without one.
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

// The pointer state for the frame about to be stepped (from 1). False (with a message) when a
// tap's handle names no node with a rectangle.
bool applyPointer(const Options& options, int64_t frame, std::map<int64_t, engine::Vector2>& tapPoints) {
    // A find is enough although the map allows several steps per frame, because checkPointerScript
    // has refused such scripts. A frame without a step changes nothing: the pointer keeps its
    // position and its button.
    const auto step = options.pointer.find(frame);
    if (step == options.pointer.end())
        return true;
    engine::Vector2 point;
    if (const auto* screenPoint = std::get_if<engine::Vector2>(&step->second.at)) {
        // For a release with a handle, the press was in the frame before and left its point in
        // tapPoints. Looking the node up again could miss it, or release elsewhere, if the press
        // moved or removed it.
        point = *screenPoint;
    } else if (const auto pressed = tapPoints.find(frame - 1); step->second.kind == PointerStep::Kind::Up &&
                                                              pressed != tapPoints.end()) {
        point = pressed->second; // a tap releases where it pressed
    } else {
        const std::string& handle = std::get<std::string>(step->second.at);
        const engine::Node* node = SceneDump::nodeOfHandle(handle);
        // The rectangle is asked for now rather than at parse time, so a handle may name a node
        // that the module creates during the run, as long as it exists before this frame is
        // stepped.
        const std::optional<engine::Rect> rect = node != nullptr ? SceneDump::screenRect(*node) : std::nullopt;
        if (rect)
            point = {rect->x + rect->width / 2, rect->y + rect->height / 2};
        // The three causes are tested in the order in which they can arise: no node, no rectangle,
        // then a centre that is not finite. With x 100 and width 40 the centre is at x 120.
        if (!rect || !std::isfinite(point.x) || !std::isfinite(point.y)) {
            const std::string reason = node == nullptr ? fmt::format("no node has the handle {0}", handle)
                                       : !rect         ? fmt::format("the node of {0} has no rectangle", handle)
                                                       : fmt::format("the node of {0} has no finite screen rectangle", handle);
            std::fprintf(stderr, "nativehost: --tap in frame %lld: %s\n", static_cast<long long>(frame), reason.c_str());
            return false;
        }
        // Kept by the frame of the press, so that the release in the next frame finds it under
        // frame - 1. The map belongs to the caller because it has to last from one call to the
        // next.
        tapPoints[frame] = point;
    }
    // The position goes first, so that by the time the button changes the pointer is already at
    // the new point.
    engine::Input::setMousePosition(point);
    if (step->second.kind != PointerStep::Kind::Move)
        engine::Input::setMouseButton(0, step->second.kind == PointerStep::Kind::Down);
    return true;
}

// The engine log: printed, and written as JSON lines when asked.
void installLogSink(std::ofstream* jsonLines) {
    // The sink keeps a pointer to the stream, not the stream itself, so the stream has to stay
    // open for as long as lines are logged.
    engine::Log::setSink([jsonLines](const engine::LogEntry& entry) {
        const std::string text = engine::Log::format(entry);
        std::printf("%s\n", text.c_str());
        // Flushed line by line, so the log keeps its place among the messages on stderr when both
        // go to the same terminal or file.
        std::fflush(stdout);
        if (jsonLines == nullptr)
            return;
        // The text without the level's "[Level] " prefix.
        const size_t prefix = engine::logLevelName(entry.level).size() + 3;
        // The frame is the one being stepped, as the main loop stored it; lines logged before the
        // first step carry the counter's initial value. The prefix is the level name plus two
        // brackets and a space, so a name of 5 characters makes 8 to cut.
        const nlohmann::json line = {{"frame", RunGuard::g_frame.load()},
                                     {"level", engine::logLevelName(entry.level)},
                                     {"text", text.size() >= prefix ? text.substr(prefix) : text}};
        *jsonLines << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // The crash report and the watchdog leave by _exit, which does not write out a stream's
        // buffer, so each line has to reach the file at once.
        jsonLines->flush();
    });
}

// What ended a run that started, as an exit code, with a line on stderr for a failure.
int runExitCode(const Options& options, int applicationCode, bool applicationQuit) {
    using RunWatch::Event;
    // The order of the tests is the order of precedence: an interface failure hides the
    // application's code, and a non-zero code from the application hides a --strict failure. With
    // code 7 and two critical messages under --strict, the result is 7.
    if (RunWatch::count(Event::InterfaceFailure) > 0) {
        std::fprintf(stderr, "nativehost: the interface ended with a failure: %s\n",
                     RunWatch::firstDetail(Event::InterfaceFailure).c_str());
        return kExitInterfaceFailure;
    }
    if (applicationQuit && applicationCode != 0)
        return applicationCode;
    const uint64_t entryFailures = RunWatch::count(Event::EntryFailure);
    const uint64_t criticalMessages = RunWatch::count(Event::CriticalMessage);
    const uint64_t emergencies = RunWatch::count(Event::Emergency);
    if (options.strict && entryFailures + criticalMessages + emergencies > 0) {
        // "First" is by kind and not by time: an entry-point failure is quoted before an emergency
        // call, and that before a critical message, even if the message came earlier.
        const Event first = entryFailures > 0 ? Event::EntryFailure : emergencies > 0 ? Event::Emergency : Event::CriticalMessage;
        std::fprintf(stderr,
                     "nativehost: --strict: %llu entry-point failure reports, %llu critical messages, %llu emergency "
                     "calls; the first: %s\n",
                     static_cast<unsigned long long>(entryFailures), static_cast<unsigned long long>(criticalMessages),
                     static_cast<unsigned long long>(emergencies), RunWatch::firstDetail(first).c_str());
        return kExitStrictFailure;
    }
    return applicationCode;
}

} // namespace

// The runner's main, called by the executable beside the host's library.
extern "C" int nhProgramMain(int argc, char** argv) {
    Options options;
    if (const int parsed = parseOptions(argc, argv, options); parsed != 0)
        return parsed == 2 ? kExitClean : kExitNotStarted;

    // Both guards are set up before the module is loaded, so that a crash while its library loads
    // already gets a report.
    RunGuard::installCrashReport();
    RunGuard::startWatchdog(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(options.updateTimeoutSeconds)));
    // The module is loaded before the host starts, so that a module that cannot be loaded is told
    // in one line.
    NativeModule module = NativeModule::fromLibrary(options.modulePath);
    // A reason means failure; an empty optional means that the module is loaded.
    if (const std::optional<std::string> reason = module.load()) {
        std::fprintf(stderr, "nativehost: cannot load %s: %s\n", module.libraryPath().c_str(), reason->c_str());
        return kExitNotStarted;
    }
    // Declared at function level because the log sink writes to it until the engine is shut down.
    std::ofstream logJson;
    if (!options.logJson.empty()) {
        logJson.open(options.logJson, std::ios::binary | std::ios::trunc);
        if (!logJson) {
            std::fprintf(stderr, "nativehost: cannot write the log to %s\n", options.logJson.c_str());
            return kExitNotStarted;
        }
    }
    // The file is opened and emptied now, so that a bad path ends the run before it starts rather
    // than after the last frame. The temporary stream closes it at once; the scene itself is
    // written after the loop.
    if (!options.sceneJson.empty() && !std::ofstream(options.sceneJson, std::ios::binary | std::ios::trunc)) {
        std::fprintf(stderr, "nativehost: cannot write the scene to %s\n", options.sceneJson.c_str());
        return kExitNotStarted;
    }
    // The current paths are copied and only the persistent one is replaced. This comes before the
    // scene is built, so that the module finds its preferences there from its first frame.
    if (!options.preferences.empty()) {
        engine::StandardPaths paths = engine::Application::paths();
        paths.persistentDataPath = options.preferences;
        engine::Application::setPaths(std::move(paths));
    }
    // Installed before the scene is made, so that what the host logs while starting is printed
    // too.
    installLogSink(logJson.is_open() ? &logJson : nullptr);

    java::JavaPlayer::setCurrentActivity(std::make_shared<java::DesktopActivity>());
    // The runner's shader registry holds every shader the component library requires.
    for (std::string_view name : ExtendedComponentSettings::kMinRequiredShaders)
        engine::Shader::add(std::string(name));
    for (std::string_view name : ExtendedComponentSettings::kPotentialRequiredShaders)
        engine::Shader::add(std::string(name));
    // The lambda holds a copy of the module loaded above, so the host is given that module and
    // need not find the library itself. It has to be set before the Main component is added.
    NativeLauncherUtilities::setModuleSource([module] { return module; });
    std::printf("nativehost: module %s\n", options.modulePath.c_str());

    // The scene's main camera, as a game scene has one (root canvases render through it).
    engine::Node& camera = engine::Node::create("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    engine::Node::create("Main").addComponent<Main>();

    // The fixed origin for --realtime pacing.
    const auto wallStart = std::chrono::steady_clock::now();
    std::map<int64_t, engine::Vector2> tapPoints;
    bool started = false;
    int64_t frame = 0;
    std::optional<int> exitCode;
    // frame counts the finished frames and frame + 1 is the one about to run: with --frames 3 the
    // frames 1, 2 and 3 are stepped. The limit is 0 or at least 1, so the body is entered at least
    // once and a module that fails to start is noticed.
    while (options.frames == 0 || frame < options.frames) {
        // Input is applied before the step, so that the frame named in the script is the one that
        // sees it.
        if (!applyPointer(options, frame + 1, tapPoints)) {
            // The module still ends as it would at the end of the run.
            engine::Application::quit(0);
            engine::Engine::sendApplicationQuit();
            engine::Engine::shutdown();
            return kExitNotStarted;
        }
        // Stored before the step, so that log lines, crash reports and the watchdog name the frame
        // that is running.
        RunGuard::g_frame.store(frame + 1);
        // Steps one frame. A value comes back only when the application has quit, and it is then
        // the exit code. The frame is counted before the test, so the one that quit is included in
        // the total.
        exitCode = engine::Engine::runUntilQuit(kFrameStep, 1);
        ++frame;
        if (exitCode)
            break;
        // With N = 100 this prints after frames 100, 200 and so on.
        if (options.overlayEvery > 0 && frame % options.overlayEvery == 0)
            printOverlay(frame);
        if (NativeImplement::MainEntry::mainInstance() == nullptr)
            break; // the module stopped (or never started)
        // Set only once a frame has ended with the host still alive. The block after the loop uses
        // it to tell a module that stopped from one that never started.
        started = true;
        // Each wake-up time is computed from the start and not from the last wake-up, so a slow
        // frame is caught up and delays do not add up: frame 60 is due about 1 s after wallStart.
        if (options.realtime)
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(frame * double(kFrameStep))));
    }
    // Taken before exitCode is filled in below; from then on the optional no longer tells whether
    // the application quit by itself.
    const bool applicationQuit = exitCode.has_value();
    // A run in which the application quit, or the interface reported a failure, is not treated as
    // a failed start even if the first frame ended it: runExitCode then gives its more exact code.
    if (!started && !applicationQuit && RunWatch::count(RunWatch::Event::InterfaceFailure) == 0) {
        engine::Engine::shutdown();
        const std::string reason = RunWatch::firstDetail(RunWatch::Event::StartFailure);
        std::fprintf(stderr, "nativehost: the module did not start: %s\n",
                     reason.empty() ? "the host did not run it (see the log)" : reason.c_str());
        return kExitNotStarted;
    }
    // The scene is printed and written before the quit below ends the module, so it shows the
    // nodes as the last frame left them.
    if (options.printScene)
        SceneDump::printScene();
    // Without a path there is nothing to write and that counts as success. A failed write does not
    // stop the orderly end; it only replaces the exit code further down.
    const bool sceneWritten = options.sceneJson.empty() || SceneDump::writeSceneJson(options.sceneJson, frame);
    // The frame limit was reached or the module stopped. The quit is sent here so that the module
    // is terminated; when the application has quit by itself this is skipped, so it is not asked
    // to quit twice.
    if (!exitCode) {
        engine::Application::quit(0);
        engine::Engine::sendApplicationQuit();
        exitCode = engine::Application::exitCode();
    }
    // Printed after the quit, so that what the module shows or logs while ending is included.
    printOverlay(frame);
    const int runnerCode = sceneWritten ? runExitCode(options, *exitCode, applicationQuit) : kExitNotStarted;
    std::printf("nativehost: %lld frames, exit code %d\n", static_cast<long long>(frame), runnerCode);
    std::fflush(stdout);
    // Last, because the overlay and the exit code above still read the state of the host.
    engine::Engine::shutdown();
    return runnerCode;
}
