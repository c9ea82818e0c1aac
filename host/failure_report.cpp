/*
 * Turns a caught exception and a call's arguments into one text and sends it to the attached
 * handlers, the fatal message and the log. The two report functions build the text and pass it to
 * send, which uses a per-thread flag to stop a report from starting another full report. Handlers
 * live in an immutable list behind an atomic pointer: changes publish a new list, and raising
 * walks whichever list it loaded.
 */
#include "host/failure_report.h"

#include "host/base_config.h"
#include "host/interface_utility.h"
#include "host/run_watch.h"
#include "platform/engine/log.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace InterfaceRegisterUtility {
namespace {

using HandlerList = std::vector<std::pair<ExpectionHandlers::Id, OnExpectionFunction>>;

std::atomic<std::shared_ptr<const HandlerList>>& handlerList() {
    static std::atomic<std::shared_ptr<const HandlerList>> s_list{std::make_shared<const HandlerList>()};
    return s_list;
}

std::atomic<ExpectionHandlers::Id> s_nextId{1};

// Replaces the list with edit(old copy) by compare-and-swap; returns what edit returned.
template <class Edit>
bool replaceHandlers(Edit edit) {
    // A failed exchange loads the newest list into current, so the next round copies that one and
    // no other thread's change is lost. This means edit can run several times and must give the
    // right outcome on each fresh copy.
    std::shared_ptr<const HandlerList> current = handlerList().load();
    while (true) {
        auto next = std::make_shared<HandlerList>(*current);
        const bool changed = edit(*next);
        if (!changed)
            return false;
        if (handlerList().compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next))))
            return true;
    }
}

// Set while this thread is inside send; reports on other threads are unaffected.
thread_local bool t_reporting = false;

bool traceOn() {
    try {
        // The main functions are checked first, so the switch is read only once they are present.
        // A throw counts as trace off, which keeps the report itself going.
        return NativeInterface::BaseConfig::mainFunctions() != nullptr && NativeInterface::BaseConfig::traceExpectionLog();
    } catch (...) {
        return false;
    }
}

std::string traceText() { return traceOn() ? fmt::format(":{0}", InterfaceUtility::stackTrace()) : std::string(); }

// Rethrowing is how the type held by an exception_ptr is tested; catching by reference also
// matches derived classes.
bool isSilent(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const SilentException&) {
        return true;
    } catch (...) {
        return false;
    }
}

void send(const std::string& text, const std::exception_ptr& e, std::string_view methodname) {
    // Reached when a handler or the fatal message below reports a failure of its own; going
    // further would recurse.
    if (t_reporting) {
        engine::Log::warning(text);
        return;
    }
    t_reporting = true;
    interfaceExpectionHandlers.raise(e, methodname);
    // Handlers have already run here, so they see silent failures too; only the fatal message is
    // skipped.
    if (!isSilent(e)) {
        try {
            NativeInterface::BaseConfig::OnFatalMessage(text);
        } catch (const std::exception& failure) {
            engine::Log::warning(fmt::format("onFatalMessage failed: {0}", InterfaceUtility::what(failure)));
        } catch (...) {
            engine::Log::warning("onFatalMessage failed");
        }
    }
    t_reporting = false;
    engine::Log::warning(text);
}

} // namespace

ExpectionHandlers::Id ExpectionHandlers::add(OnExpectionFunction handler) {
    const Id id = s_nextId.fetch_add(1);
    replaceHandlers([&](HandlerList& list) {
        // The handler is copied rather than moved because a lost exchange runs this edit again and
        // needs it intact.
        list.emplace_back(id, handler);
        return true;
    });
    return id;
}

bool ExpectionHandlers::remove(Id id) {
    // An unknown id erases nothing, so the edit returns false and no new list is published.
    return replaceHandlers([&](HandlerList& list) { return std::erase_if(list, [&](const auto& h) { return h.first == id; }) > 0; });
}

bool ExpectionHandlers::empty() const { return handlerList().load()->empty(); }

void ExpectionHandlers::clear() { handlerList().store(std::make_shared<const HandlerList>()); }

void ExpectionHandlers::raise(const std::exception_ptr& e, std::string_view methodname) const {
    // Holding this pointer keeps the list and its handlers alive during the loop, even if one of
    // them removes itself. A handler removed meanwhile may therefore still be called once.
    const std::shared_ptr<const HandlerList> list = handlerList().load();
    for (const auto& [id, handler] : *list) {
        try {
            handler(e, methodname);
        } catch (const std::exception& failure) {
            engine::Log::warning(fmt::format("Interface exception handler failed: {0}", InterfaceUtility::what(failure)));
        } catch (...) {
            engine::Log::warning("Interface exception handler failed");
        }
    }
}

ArgumentText toDescString(InterfaceRegister::StrZeroTrmt o) { return {o.toString(), true}; }
ArgumentText toDescString(InterfaceRegister::StrBuff o) { return {o.toString(), false}; }
ArgumentText toDescString(InterfaceRegister::NativeBool o) { return {o ? "True" : "False", false}; }
ArgumentText toDescString(InterfaceRegister::FloatPoint2D o) { return {o.toString(), false}; }
ArgumentText toDescString(InterfaceRegister::FloatVector3D o) { return {o.toString(), false}; }
ArgumentText toDescString(float o) { return {fmt::format("{0}", o), false}; }
ArgumentText toDescString(double o) { return {fmt::format("{0}", o), false}; }
ArgumentText toDescString(const void* o) { return {InterfaceRegister::detail::pointerText(o), false}; }
ArgumentText toDescString(std::string_view o) { return {std::string(o), true}; }

// A null text still takes its place between commas, so argument positions stay readable: name F
// with the string ab, a null text and the number 3 gives F('ab',,3). Quotes inside a text are not
// escaped.
std::string formatInterfaceMethod(std::string_view methodname, std::span<const ArgumentText> args) {
    std::string out(methodname);
    out += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            out += ',';
        if (!args[i].text)
            continue;
        if (args[i].isString)
            out += '\'';
        out += *args[i].text;
        if (args[i].isString)
            out += '\'';
    }
    out += ')';
    return out;
}

std::string interfaceCallbackText(const std::exception_ptr& e, std::string_view methodname,
                                  std::span<const ArgumentText> args) {
    return fmt::format("Interface Callback [{0}]{1}{2}{3}\n---------------------------------------------------",
                       formatInterfaceMethod(methodname, args), InterfaceUtility::what(e), traceText(), "");
}

std::string interfaceInvokeText(const std::exception_ptr& e, std::string_view methodname,
                                std::span<const ArgumentText> args) {
    return fmt::format("Interface Invoke [{0}]{1}{2}", formatInterfaceMethod(methodname, args),
                       InterfaceUtility::what(e), traceText());
}

void fromInterfaceCallback(const std::exception_ptr& e, std::string_view methodname, std::span<const ArgumentText> args) {
    try {
        const std::string text = interfaceCallbackText(e, methodname, args);
        // Noted before sending, so the run watch has the text even if sending throws. Callback
        // failures in fromInterfaceInvoke are not noted.
        RunWatch::note(RunWatch::Event::EntryFailure, text);
        send(text, e, methodname);
    } catch (...) {
        // An exception that leaves send skips its own reset; without this one, later reports on
        // this thread would go to the log only.
        t_reporting = false;
    }
}

void fromInterfaceInvoke(const std::exception_ptr& e, std::string_view methodname, std::span<const ArgumentText> args) {
    try {
        send(interfaceInvokeText(e, methodname, args), e, methodname);
    } catch (...) {
        t_reporting = false;
    }
}

} // namespace InterfaceRegisterUtility
