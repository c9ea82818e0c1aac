/*
 * Splits an input into two byte streams, builds a complete host around it, and makes entry-point
 * calls from the module's update while checking what the host hands back. The Session decodes
 * operations and arguments, and the Host owns setup, the frame loop and teardown. Calls can nest:
 * the host may call back into the module, and the callback makes further calls from the second
 * stream. The two meet through s_session, which is set while a run is going and stays set until
 * the host has been told to quit. Broken rules end in finding(), which aborts the process.
 */
#include "tests/fuzz/fuzz_host.h"

#include "assets/extended_component_settings.h"
#include "cardgame/scene_utilities.h"
#include "components/material_modifiers.h"
#include "host/entry_signature.h"
#include "host/failure_report.h"
#include "host/frame_cache.h"
#include "host/gui_log.h"
#include "host/main_entry.h"
#include "host/native_callbacks.h"
#include "host/native_coroutine.h"
#include "launch/launch_main.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"
#include "platform/engine/imgui.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "platform/engine/ui_input_driver.h"
#include "platform/java/desktop_activity.h"
#include "services/native_url_requester.h"
#include "tests/fuzz/argument_decoder.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/boundary/probe_family.h"
#include "tests/support/fake_game.h"
#include "tests/support/http/scripted_http.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdlib.h>
#include <deque>
#include <filesystem>
#include <optional>
#include <string_view>

namespace nh::fuzz {
namespace {

using InterfaceRegister::NativeBool;
using InterfaceRegister::RegisteredEntry;
using InterfaceRegister::StrBuff;
using InterfaceRegister::StrZeroTrmt;
using InterfaceRegister::ValueKind;
using nh::test::FakeGame;

// Nested calls count too. A call is counted when it returns, so the total can pass the limit by
// the calls still in progress when it is reached.
constexpr uint64_t kMaxCallsPerInput = 1024;
constexpr int64_t kMaxFramesPerInput = 600;
// The step lengths a frame operation can choose from, in seconds. The zero step runs a frame in
// which no time passes.
constexpr float kSteps[] = {0.0f, 1.0f / 60.0f, 0.25f};

// Adds up over all inputs of the process; nothing here resets it between runs.
RunStats s_stats;
// NH_FUZZ_TRACE set: every call and callback is printed as it is made (for replaying a finding).
const bool s_trace = std::getenv("NH_FUZZ_TRACE") != nullptr;

// Aborting makes the fuzzer keep the input as a crash. It also skips the atexit handlers, so
// neither the stats line nor the removal of the scratch folder runs after a finding.
[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "boundary_fuzz finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// A call in progress, for the exception-handler event to mark it failed.
struct CallFrame {
    // Both views point into the copy of the entry that Session::call keeps on its stack, so a
    // frame must be popped before that call returns.
    std::string_view function; // as the failure report names it
    std::string_view name;     // registered
    bool failed = false;
};

// A tap uses from, a drag uses from and to, and focus and pause use flag alone.
struct PendingAction {
    enum class Kind { Tap, Drag, Focus, Pause } kind;
    engine::Vector2 from;
    engine::Vector2 to;
    bool flag = false;
};

// One input's run.
class Session {
public:
    // For 12 bytes starting 05 00 the answers get bytes 2 to 6 and the operations bytes 7 to 11.
    // An input shorter than 2 bytes gives two empty readers, because the header is then taken as
    // long as the input itself.
    Session(const uint8_t* data, size_t size)
        : m_answers(data + std::min<size_t>(size, 2), answersLength(data, size)),
          m_input(data + std::min<size_t>(size, 2) + answersLength(data, size),
                  size - std::min<size_t>(size, 2) - answersLength(data, size)) {}

    // The first two bytes (little-endian, taken modulo what follows plus one) give the length of
    // the callbacks' part.
    static size_t answersLength(const uint8_t* data, size_t size) {
        // With one byte the divisor below would be 0 and data[1] would lie past the end.
        if (size < 2)
            return 0;
        // The plus one lets the callbacks' part take everything that follows: 12 bytes give a
        // divisor of 11 and so lengths from 0 to 10.
        return (size_t(data[0]) | size_t(data[1]) << 8) % (size - 2 + 1);
    }

    ValuePools& pools() { return m_pools; }
    std::vector<CallFrame>& frames() { return m_frames; }
    int depth() const { return m_depth; }
    // The callbacks' stream is not asked: a run ends when the operations are used up, even if
    // answers are left over.
    bool exhausted() { return m_input.empty() || m_calls >= kMaxCallsPerInput; }

    // The module's update: operations until one ends it.
    bool update(int32_t& count) {
        count = 1;
        // Idle frames consume no input, so the host gets to run several updates in a row without a
        // call from the module.
        if (m_idleFrames > 0) {
            --m_idleFrames;
            return true;
        }
        while (!exhausted()) {
            const uint32_t op = m_input.pick(kOpChoices);
            // Entry-point calls do not end the update, so a run of them all lands in the same
            // frame. The other operations return after one.
            if (op < kOpFrames) {
                call(m_input);
                continue;
            }
            if (op < kOpPointer) {
                // Up to 3 further updates stay idle after this one. The new step length applies
                // from the next Engine::step, and one choice in four reports a count of 0 for this
                // update.
                m_idleFrames = static_cast<int>(m_input.pick(4));
                m_step = kSteps[m_input.pick(std::size(kSteps))];
                count = m_input.pick(4) == 0 ? 0 : 1;
            } else if (op == kOpPointer) {
                // Braced initialisers are evaluated left to right, so the kind is read before the
                // point. Changing that order would change what saved inputs mean.
                PendingAction action{m_input.flag() ? PendingAction::Kind::Drag : PendingAction::Kind::Tap, screenPoint(),
                                     {}, false};
                if (action.kind == PendingAction::Kind::Drag)
                    action.to = screenPoint();
                // Queued rather than sent here, because this code runs inside the host's own
                // update; runPending delivers it between frames.
                m_pending.push_back(action);
            } else if (op == kOpFocus) {
                const bool pause = m_input.flag();
                m_pending.push_back({pause ? PendingAction::Kind::Pause : PendingAction::Kind::Focus, {}, {}, m_input.flag()});
            }
            return true;
        }
        return true;
    }

    // One entry-point call decoded from the input.
    void call(FuzzReader& in) {
        const std::span<const RegisteredEntry> entries = InterfaceRegister::registeredEntries();
        if (entries.empty())
            return;
        // Copied, not referenced, so that the name and the views into it hold through the call
        // whatever the call does to the registry. The modulo maps any word to an entry.
        const RegisteredEntry entry = entries[in.word() % entries.size()];
        const InterfaceRegister::EntrySignature& signature = *entry.signature;
        // The part after the last dot: "A.B.Play" gives "Play". Without a dot, rfind returns npos,
        // adding 1 wraps to 0, and the whole name is used.
        const std::string_view function = std::string_view(entry.name).substr(entry.name.rfind('.') + 1);

        // Owns the memory the arguments point to, so it has to outlive both the call and the
        // out-slot checks below.
        ArgumentArena arena;
        std::vector<ValueSlot> arguments;
        arguments.reserve(signature.parameters.size());
        for (const ValueType* parameter : signature.parameters)
            arguments.push_back(decodeValue(*parameter, in, arena, m_pools));

        // At a greater depth an outer call is still running and may still be reading a text that a
        // callback gave it.
        if (m_depth == 0)
            m_callbackResults.clear(); // The host copied every text a callback returned.
        ValueSlot result;
        // A result the host never writes then shows up: an unwritten boolean reads as 0xCC, which
        // is 204 and fails the check for 0 or 1.
        std::memset(result.bytes, 0xCC, sizeof(result.bytes));
        if (s_trace)
            std::fprintf(stderr, "%*scall %s\n", 2 * m_depth, "", entry.name.c_str());
        // Pushed before the call, since the exception handler marks the innermost frame while the
        // call is still running.
        m_frames.push_back({function, entry.name});
        ++m_depth;
        signature.invoke(entry.function, arguments.data(), &result);
        --m_depth;
        // Read from the vector after the call, not through a reference taken before it: nested
        // calls push onto the same vector and can move its elements.
        const bool failed = m_frames.back().failed;
        m_frames.pop_back();
        ++m_calls;
        ++s_stats.calls;
        s_stats.groups.insert(entry.name.substr(0, entry.name.rfind('.')));

        checkResult(entry.name, *signature.result, result, failed);
        for (const ArgumentArena::OutSlot& slot : arena.outSlots()) {
            // The guards are checked whether the call failed or not. An untouched slot is
            // accepted, a written one is an error after a failure, and otherwise its value is
            // checked like a result.
            if (!ArgumentArena::guardsIntact(slot))
                finding(fmt::format("{0} wrote past an out-slot of {1}", entry.name, describe(*slot.type)));
            if (!ArgumentArena::slotWritten(slot))
                continue;
            if (failed)
                finding(fmt::format("{0} failed but wrote its out-slot of {1}", entry.name, describe(*slot.type)));
            checkWritten(entry.name, *slot.type, ArgumentArena::slotBytes(slot));
        }
    }

    // A callback of the module: its arguments read, its calls and its result from the input.
    template <class R, class... Args>
    R callback(Args... args) {
        ++s_stats.callbacks;
        if (s_trace)
            std::fprintf(stderr, "%*scallback\n", 2 * m_depth, "");
        (inspect(args), ...);
        // Bounds the recursion of call into callback into call. At the limit the callback still
        // reads its arguments and gives a result, but makes no calls of its own.
        if (m_depth < kMaxCallbackDepth) {
            const uint32_t calls = m_answers.pick(kMaxNestedCalls + 1);
            for (uint32_t i = 0; i < calls && m_calls < kMaxCallsPerInput; ++i)
                call(m_answers);
        }
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_same_v<R, const char*>) {
            // Every text gets an arena of its own. Adding to the end of a deque does not move the
            // elements already there, so texts returned earlier stay where they are.
            m_callbackResults.emplace_back();
            return decodeValue(InterfaceRegister::valueTypeOf<StrZeroTrmt>, m_answers, m_callbackResults.back(), m_pools)
                .template as<const char*>();
        } else {
            // Memory behind other results stays in this one arena until the session ends, as
            // nothing clears it earlier.
            return decodeValue(InterfaceRegister::valueTypeOf<R>, m_answers, m_scratch, m_pools).template as<R>();
        }
    }

    // Between frames.
    bool runPending() {
        if (m_pending.empty())
            return false;
        const PendingAction action = m_pending.front();
        // Taken off the queue before delivery, so whatever is queued meanwhile waits for a later
        // round.
        m_pending.pop_front();
        engine::UiInputDriver driver;
        switch (action.kind) {
        case PendingAction::Kind::Tap:
            driver.tap(action.from);
            break;
        case PendingAction::Kind::Drag:
            driver.drag({action.from, action.to}, 2);
            break;
        case PendingAction::Kind::Focus:
            engine::Engine::sendApplicationFocus(action.flag);
            break;
        case PendingAction::Kind::Pause:
            engine::Engine::sendApplicationPause(action.flag);
            break;
        }
        return true;
    }
    float step() const { return m_step; }

private:
    // The plus one includes the far edges: a width of 800 gives x from 0 to 800. Separate
    // statements fix that x is read before y.
    engine::Vector2 screenPoint() {
        const float x = static_cast<float>(m_input.pick(static_cast<uint32_t>(engine::Screen::width()) + 1));
        const float y = static_cast<float>(m_input.pick(static_cast<uint32_t>(engine::Screen::height()) + 1));
        return {x, y};
    }

    void inspect(StrZeroTrmt text) {
        if (text.ptr == nullptr)
            return;
        // Measuring the text reads it up to its closing 0, so the address sanitizer sees one that
        // lacks it. Short texts join the pool, from which later arguments can be decoded.
        const size_t length = std::strlen(text.ptr);
        if (length <= 256)
            m_pools.addText(std::string(text.ptr, length));
    }
    void inspect(StrBuff buff) {
        if (buff.len < 0)
            finding(fmt::format("a callback got a buffer of length {0}", buff.len));
        // Volatile keeps the compiler from dropping the reads, which are the point: a length
        // larger than the allocation must reach the sanitizer.
        volatile uint8_t sum = 0;
        for (int32_t i = 0; buff.ptr != nullptr && i < buff.len; ++i)
            sum = sum + static_cast<uint8_t>(buff.ptr[i]);
    }
    void inspect(NativeBool* flag) {
        if (flag == nullptr)
            return;
        // The old value is read as well as replaced, so that a pointer to memory that is gone or
        // uninitialised can be noticed on either access. The new value comes from the callbacks'
        // stream.
        volatile uint8_t before = flag->value;
        (void)before;
        flag->value = m_answers.flag() ? 1 : 0;
    }
    void inspect(void* pointer) { m_pools.addContextPointer(pointer); }
    // Takes the remaining argument types. A typed pointer without an overload of its own also
    // lands here, since an exact match beats the conversion to void*.
    template <class T>
    void inspect(T) {}

    void checkResult(const std::string& name, const ValueType& type, const ValueSlot& result, bool failed) {
        if (type.kind == ValueKind::Void)
            return;
        // A failed call must return all zeros. A result that passes still goes through the checks
        // for its kind.
        if (failed && !isZero(type, result))
            finding(fmt::format("{0} failed but returned a non-zero {1}", name, describe(type)));
        checkWritten(name, type, result.bytes);
    }

    // A buffer's padding is not part of its value (and comes back from registers as it is).
    static bool isZero(const ValueType& type, const ValueSlot& value) {
        if (type.kind == ValueKind::Buffer)
            return value.as<StrBuff>().isZero();
        for (uint32_t i = 0; i < type.size; ++i)
            if (value.bytes[i] != 0)
                return false;
        return true;
    }

    // A value the host handed out: a result, or an out-slot it wrote.
    void checkWritten(const std::string& name, const ValueType& type, const uint8_t* bytes) {
        // Larger bytes are reported because the module may treat a boolean as exactly 0 or 1.
        if (type.kind == ValueKind::Bool && bytes[0] > 1)
            finding(fmt::format("{0} gave the boolean byte {1}", name, bytes[0]));
        // A buffer is either null with length 0, or a pointer with a positive length and a 0 byte
        // just after it. For "abc" the length is 3 and ptr[3] must be 0.
        if (type.kind == ValueKind::Buffer) {
            StrBuff buff;
            std::memcpy(&buff, bytes, sizeof(buff));
            if (buff.ptr == nullptr) {
                if (buff.len != 0)
                    finding(fmt::format("{0} gave a null buffer of length {1}", name, buff.len));
                return;
            }
            if (buff.len <= 0)
                finding(fmt::format("{0} gave a buffer of length {1} with a pointer", name, buff.len));
            if (buff.ptr[buff.len] != 0)
                finding(fmt::format("{0} gave a host buffer without its closing 0", name));
            // From here on the fake game watches the buffer's contents, and checkHeldBuffers
            // reports a change after a later round.
            FakeGame::instance().hold({buff.len, buff.ptr});
            // Bytes with a 0 among them are left out of the pool, as they would be cut short when
            // passed as zero-terminated text.
            if (std::memchr(buff.ptr, 0, static_cast<size_t>(buff.len)) == nullptr && buff.len <= 256)
                m_pools.addText(std::string(buff.ptr, static_cast<size_t>(buff.len)));
        }
        if (type.kind == ValueKind::Text) {
            const char* text;
            std::memcpy(&text, bytes, sizeof(text));
            if (text != nullptr)
                inspect(StrZeroTrmt{text});
        }
    }

    // Callbacks read from this stream and updates from m_input, so a change in how many callbacks
    // the host makes does not shift the operations that follow. The constructor initialises the
    // two in this order.
    FuzzReader m_answers;
    FuzzReader m_input;
    ValuePools m_pools;
    std::vector<CallFrame> m_frames;
    std::deque<PendingAction> m_pending;
    std::deque<ArgumentArena> m_callbackResults;
    ArgumentArena m_scratch;
    uint64_t m_calls = 0;
    // Entry-point calls in progress, not callbacks: a callback made straight from a frame runs at
    // depth 0.
    int m_depth = 0;
    int m_idleFrames = 0;
    float m_step = 1.0f / 60.0f;
};

// Not owned. Null while a host is being built, and again once its shutdown events have been sent.
Session* s_session = nullptr;

// The address sanitizer's report names the entry points being called when it came, so that a
// report reads without a symbolizer.
extern "C" void __asan_set_error_report_callback(void (*callback)(const char*)) __attribute__((weak));

// Prints the running calls from the outermost to the innermost, as in "A.B.First > A.B.Second".
void nameRunningCalls(const char*) {
    if (s_session == nullptr || s_session->frames().empty())
        return;
    std::string calls;
    for (const CallFrame& frame : s_session->frames())
        calls += (calls.empty() ? "" : " > ") + std::string(frame.name);
    std::fprintf(stderr, "boundary_fuzz: the report came during %s\n", calls.c_str());
}

// Catches a host that still calls the module after shutdown or before a run has begun.
Session& session() {
    if (s_session == nullptr)
        finding("a callback was called outside an input");
    return *s_session;
}

// The module's export of one callback, of exactly the type the host calls.
template <class Callback>
struct CallbackExport;
// Taking the signature apart yields a plain static function with the same parameters and result,
// whose address can be exported. It holds no state and finds the session at the time of the call.
template <InterfaceRegister::FixedName Group, InterfaceRegister::FixedName Name, class R, class... Args>
struct CallbackExport<InterfaceRegister::NativeCallback<Group, Name, R(Args...)>> {
    static R call(Args... args) { return session().template callback<R>(args...); }
};

template <class... Callbacks>
std::set<std::string, std::less<>> exportCallbacks(FakeGame& game, InterfaceRegister::CallbackList<Callbacks...>) {
    // Kept so that the host's lookups can be compared with what was really exported when it is
    // torn down.
    std::set<std::string, std::less<>> names;
    ((game.exportCallback(Callbacks::RegisteredName::c_str(), &CallbackExport<Callbacks>::call),
      names.insert(Callbacks::RegisteredName::c_str())),
     ...);
    return names;
}

std::filesystem::path s_scratch;

// The overload with an error code does not throw, which matters because an exception leaving an
// atexit handler ends the process through std::terminate.
void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(s_scratch, ignored);
}

// Once per process: a temporary folder for every path the host may write to (preferences and
// caches), removed at exit, and the planted fault that NH_FUZZ_PLANTED names ("read-past-len",
// "write-then-fail").
void setUpProcess() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // A writable array, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/nh-boundary-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        finding("no temporary folder could be made");
    s_scratch = pattern;
    // Registered after s_scratch was constructed, so it runs before that path is destroyed.
    std::atexit(removeScratch);
    // The weak symbol is null in a build without the address sanitizer.
    if (__asan_set_error_report_callback != nullptr)
        __asan_set_error_report_callback(&nameRunningCalls);
    if (const char* planted = std::getenv("NH_FUZZ_PLANTED")) {
        if (std::string_view(planted) == "read-past-len")
            nh::test::setPlantedFault(nh::test::PlantedFault::ReadPastLen);
        else if (std::string_view(planted) == "write-then-fail")
            nh::test::setPlantedFault(nh::test::PlantedFault::WriteThenFail);
    }
}

// Seconds become whole microseconds with the fraction cut off: 1.5 gives 1500000. Both injected
// clocks use it, so log times and coroutine times agree.
std::chrono::microseconds engineMicroseconds() {
    return std::chrono::microseconds(static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1e6));
}

// One complete host from launch to reset. The constructor replaces process-wide hooks and keeps
// the old log sink and transport, and the destructor shuts down, checks for leftovers and puts
// those two back. Two must not exist at once, since they would share the same globals.
class Host {
public:
    Host() : m_previousSink(engine::Log::setSink([](const engine::LogEntry&) {})) {
        setUpProcess();
        Launcher::resetProcessForTesting();
        InterfaceRegister::addExtraFamily(&nh::test::registerProbeFamily);
        engine::Application::setPaths({(s_scratch / "data").string(), (s_scratch / "persistent").string(),
                                       (s_scratch / "data/StreamingAssets").string(), (s_scratch / "cache").string()});
        InterfaceRegisterUtility::interfaceExpectionHandlers.add(
            [](const std::exception_ptr&, std::string_view function) {
                // The function name must match the innermost frame, so a failure reported for
                // something else during the call does not mark the call as failed.
                if (s_session != nullptr && !s_session->frames().empty() && s_session->frames().back().function == function)
                    s_session->frames().back().failed = true;
            });
        // The wall clock of the host, injected: engine time since start.
        GUILog::setLocalClock([] { return GUILog::LocalTime(engineMicroseconds()); });
        NativeCoroutine::setLocalClock(
            [] { return NativeCoroutine::LocalTime(engineMicroseconds()); });
        java::JavaPlayer::setCurrentActivity(std::make_shared<java::DesktopActivity>());
        for (std::string_view name : ExtendedComponentSettings::kMinRequiredShaders)
            engine::Shader::add(std::string(name));
        for (std::string_view name : ExtendedComponentSettings::kPotentialRequiredShaders)
            engine::Shader::add(std::string(name));
        // The engine's built-ins, made once for the process on first use: made here, so that the
        // input that happens to use them first is not taken for a leak.
        engine::Graphic::defaultGraphicMaterial();
        engine::Texture2D::whiteTexture();
        // The shaders and built-ins stay from one input to the next; everything else goes.
        m_liveBefore = engine::detail::ObjectTable::instance().liveCount();

        FakeGame& game = FakeGame::instance();
        game.reset();
        m_exported = exportCallbacks(game, InterfaceRegister::NativeCallbacks{});
        // Without a session the update makes no calls and leaves count as it was, which lets a
        // host be built just to list its entries.
        game.onUpdate = [](FakeGame&, bool, float, int32_t& count) {
            return s_session == nullptr ? true : s_session->update(count);
        };
        NativeLauncherUtilities::setModuleSource([] { return NativeModule::fromExports(FakeGame::instance().exports()); });
        // URL requests go nowhere: a success with headers and a body, a not-found, then failures
        // as for an unknown host.
        auto transport = std::make_shared<nh::test::ScriptedTransport>();
        transport->script({.status = 200,
                           .headers = {{"Content-Type", "text/plain"}, {"X-Fuzz", "1"}},
                           .body = "0123456789abcdef"});
        transport->script({.status = 404});
        m_previousTransport = NativeUrlRequester::setTransport(std::move(transport));

        engine::Node& camera = engine::Node::create("Main Camera");
        camera.setTag(engine::Camera::kMainCameraTag);
        camera.addComponent<engine::Camera>();
        // Added last, when the paths, shaders, callbacks, transport and camera it may need are in
        // place.
        engine::Node::create("Main").addComponent<Main>();
    }

    void run(Session& session) {
        s_session = &session;
        int64_t frames = 0;
        // Ends when the operations or the call budget run out, at the frame limit, or when the
        // main instance is gone. A round either delivers one queued action or steps one frame.
        while (!session.exhausted() && frames < kMaxFramesPerInput) {
            if (NativeImplement::MainEntry::mainInstance() == nullptr)
                break; // The module stopped.
            if (!session.runPending())
                engine::Engine::step(session.step());
            // Taken from the engine instead of counting rounds, so frames advanced while an action
            // is delivered count towards the limit too.
            frames = engine::Time::frameCount();
            checkHeldBuffers();
        }
    }

    ~Host() {
        // The session is still set here because shutdown can call the module back. It is cleared
        // next, and from then on a callback is a finding.
        engine::Application::quit(0);
        engine::Engine::sendApplicationQuit();
        s_session = nullptr;
        // The held buffers and the lookups have to be checked before game.reset() below.
        checkHeldBuffers();
        FakeGame& game = FakeGame::instance();
        for (const std::string& name : game.lookups())
            if (!m_exported.contains(name))
                finding(fmt::format("the host looked up the callback \"{0}\", which the module does not export", name));
        Launcher::resetProcessForTesting();
        NativeUrlRequester::setTransport(std::move(m_previousTransport));
        java::JavaPlayer::setCurrentActivity(nullptr);
        game.reset();
        engine::Log::setSink(std::move(m_previousSink));

        // Leaks are counted after the reset, when what belonged to this input should be gone. The
        // camera and Main were created after the baseline was taken, so they count as leaks if
        // they survive.
        if (const auto blocks = NativeImplement::CoTaskBuffCache::debugSummary().blocks; blocks != 0)
            finding(fmt::format("{0} per-update buffers still alive after the reset", blocks));
        if (const size_t live = engine::detail::ObjectTable::instance().liveCount(); live > m_liveBefore)
            finding(fmt::format("{0} engine objects still alive after the reset", live - m_liveBefore));
    }

private:
    static void checkHeldBuffers() {
        const std::vector<std::string>& faults = FakeGame::instance().bufferFaults();
        if (!faults.empty())
            finding("a held host buffer changed while it must be valid: " + faults.front());
    }

    engine::Log::Sink m_previousSink; // The log is captured and dropped: host failure reports are expected.
    std::set<std::string, std::less<>> m_exported;
    std::shared_ptr<Http::Transport> m_previousTransport;
    // Includes the shaders and the built-ins, which stay for the life of the process.
    size_t m_liveBefore = 0;
};

} // namespace

const RunStats& stats() { return s_stats; }

// A snapshot of process-wide counters; two of them taken between inputs can be compared to see
// what a run left behind.
ProcessState processState() {
    return {.engineObjects = engine::detail::ObjectTable::instance().liveCount(),
            .meshes = engine::Mesh::liveCount(),
            .materials = engine::Material::liveCount(),
            .textures = engine::Texture2D::liveCount(),
            .renderTextures = engine::RenderTexture::liveCount(),
            .pooledRenderTextures = engine::RenderTexture::temporaryPooledCount(),
            .pendingRequests = engine::AsyncOperation::pendingCount(),
            .playingSources = engine::AudioSource::playingCount(),
            .executedDraws = engine::Graphics::executedLog().size(),
            .guiPass = engine::Gui::lastDrawList().passNumber,
            .registeredEntries = InterfaceRegister::registeredEntries().size(),
            .pooledMaterialBlocks = MaterialModiferForRenderer::pooledBlockCount(),
            .mixerGroups = AudioMixerInitializer::hasMap(),
            .perUpdateBuffers = static_cast<size_t>(NativeImplement::CoTaskBuffCache::debugSummary().blocks)};
}

std::string describe(const ProcessState& s) {
    // The placeholders are numbered by argument position, so a field inserted in the middle shifts
    // all the numbers after it.
    return fmt::format("{0} engine objects, {1} meshes, {2} materials, {3} textures, {4} render textures ({5} pooled), "
                       "{6} pending requests, {7} playing sources, {8} logged draws, GUI pass {9}, {10} entries, "
                       "{11} pooled material blocks, mixer groups {12}, {13} per-update buffers",
                       s.engineObjects, s.meshes, s.materials, s.textures, s.renderTextures, s.pooledRenderTextures,
                       s.pendingRequests, s.playingSources, s.executedDraws, s.guiPass, s.registeredEntries,
                       s.pooledMaterialBlocks, s.mixerGroups, s.perUpdateBuffers);
}

void runInput(const uint8_t* data, size_t size) {
    ++s_stats.inputs;
    // Declared before the host so that it is destroyed after it: the host's destructor may still
    // run callbacks that use the session.
    Session session(data, size);
    Host host;
    host.run(session);
}

std::vector<RegisteredEntry> registeredEntriesOfBuild() {
    Host host;
    const std::span<const RegisteredEntry> entries = InterfaceRegister::registeredEntries();
    // A copy, made before the host's destructor resets the process, so the list does not depend on
    // the registry the span points into.
    return {entries.begin(), entries.end()};
}

std::string statsLine() {
    std::string groups;
    // Drops everything up to the first dot of a stored group: the entry "A.B.Play" was stored as
    // "A.B" and prints as "B". A name without a dot prints whole.
    for (const std::string& group : s_stats.groups)
        groups += (groups.empty() ? "" : ",") + group.substr(group.find('.') + 1);
    return fmt::format("boundary_fuzz: {0} entry-point calls, {1} callbacks, {2} inputs, groups: {3}", s_stats.calls,
                       s_stats.callbacks, s_stats.inputs, groups);
}

} // namespace nh::fuzz
