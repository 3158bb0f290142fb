#pragma once
// The web page that embeds the application: the page's functions that the application calls,
// the events it tells the page, and the messages the page sends in.
//
//     // Out: a function the page offered, called by name with text arguments as data.
//     engine::hostPage().call("cartAdd", {sku, id, "1"});
//     engine::hostPage().request("getConfigOptions", {sku}, [](std::optional<std::string> answer) {
//         if (answer) { /* the page's text */ }
//     });
//     engine::hostPage().emit("change", R"({"sku":"ARV-F-160"})");
//
//     // In: the page sends a text to a named receiver; only registered receivers get it.
//     engine::PageReceiver receiver = engine::receivePageMessages(
//         "Configurator", "SetConfiguration", [](const std::string& text) ->
//         std::optional<std::string> {
//             return std::nullopt; // or an answer text for the page
//         });
//
// Safety: the application never hands the page script text. The page offers its functions as an
// object (`zelvar.provide({...})`, web/zelvar-host.js documents the page's side); a call names one
// of those and passes its arguments as strings, so no argument can become code in the page. A name
// the page did not offer is not called. The page's answers are texts: one longer than
// kMaxPageTextBytes is refused with one log line, as is a message into the application of that
// size. A message for an object and method that nobody registered is dropped with one log line.
//
// Without a page (native builds, node, tests) every call does nothing: call() is false, ask() and
// request() answer nothing, emit() is ignored. Tests install a stand-in with setHostPage(), and
// send messages in with deliverPageMessage(), exactly as the page does.
//
// Everything runs on the main thread; a request's answer may come in a later frame.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

inline constexpr std::size_t kMaxPageTextBytes = 1 << 20;

class HostPage {
public:
    virtual ~HostPage() = default;

    // Whether the page offered a function of that name (false without a page).
    virtual bool offers(const std::string& /*function*/) const { return false; }
    // Calls the page's function; false when the page has none of that name (or there is no page).
    virtual bool call(const std::string& function, const std::vector<std::string>& arguments) = 0;
    // Calls the page's function and returns its text answer at once; none without one.
    virtual std::optional<std::string> ask(const std::string& function,
                                           const std::vector<std::string>& arguments) = 0;
    // Calls the page's function, whose answer (a text, or a promise of one) comes to onAnswer,
    // at once or in a later frame. Always called exactly once; with none when there is no answer.
    virtual void request(const std::string& function, const std::vector<std::string>& arguments,
                         std::function<void(std::optional<std::string>)> onAnswer) = 0;
    // Tells the page about an event ("change", "cart"); `detail` is a JSON text.
    virtual void emit(const std::string& event, const std::string& detail) = 0;
};

// The current page: in the web build the embedding page, natively a page that does nothing.
HostPage& hostPage();
// Replaces the current page (tests, other hosts); null restores the platform's.
void setHostPage(std::shared_ptr<HostPage> page);

// Tells the page that the application's receivers are registered: messages the page sent
// before are delivered now, and the page hears "ready".
void announcePageReceivers();

// A text the page sent; the receiver's answer (if any) goes back to the page.
using PageMessageHandler = std::function<std::optional<std::string>(const std::string& text)>;

// Keeps a receiver registered while it lives.
class PageReceiver {
public:
    PageReceiver() = default;
    PageReceiver(PageReceiver&& other) noexcept;
    PageReceiver& operator=(PageReceiver&& other) noexcept;
    ~PageReceiver();
    void reset();
    explicit operator bool() const { return m_id != 0; }

private:
    friend PageReceiver receivePageMessages(std::string, std::string, PageMessageHandler);
    explicit PageReceiver(std::size_t id) : m_id(id) {}
    std::size_t m_id = 0;
};

// Registers the handler for messages to `object`'s `method`. A later registration of the same
// pair takes over until it goes.
PageReceiver receivePageMessages(std::string object, std::string method,
                                 PageMessageHandler handler);

struct PageDelivery {
    bool delivered = false;            // a receiver took it
    std::optional<std::string> answer; // what it answered
};

// Delivers a message as the page does (the web build's exported entry point calls this).
PageDelivery deliverPageMessage(const std::string& object, const std::string& method,
                                const std::string& text);

} // namespace engine
