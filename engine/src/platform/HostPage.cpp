/*
 * Carries calls, requests and events from the engine to the web page around it, and messages from
 * the page back to registered receivers. hostPage() picks the target: a page set by setHostPage(),
 * else the browser's page under Emscripten, else one that answers nothing. Outgoing arguments
 * travel as a JSON array of strings, and a request waits in a table under its id until the page
 * answers. Incoming messages are matched by object and method name against one shared list, in
 * which each entry lasts as long as its PageReceiver handle. Text coming from the page is held to
 * kMaxPageTextBytes in both directions of use.
 */
#include "engine/platform/HostPage.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {
namespace {

// No page: nothing is called and nothing answers.
class NoHostPage final : public HostPage {
public:
    bool call(const std::string&, const std::vector<std::string>&) override { return false; }
    std::optional<std::string> ask(const std::string&, const std::vector<std::string>&) override {
        return std::nullopt;
    }
    void request(const std::string&, const std::vector<std::string>&,
                 std::function<void(std::optional<std::string>)> onAnswer) override {
        // The callback runs before request() returns, so a caller waiting for an answer gets one
        // here too.
        if (onAnswer) {
            onAnswer(std::nullopt);
        }
    }
    void emit(const std::string&, const std::string&) override {}
};

std::string argumentsJson(const std::vector<std::string>& arguments) {
    // Each argument stays a string, whatever it holds: the texts "a" and "1" become ["a","1"] on a
    // single line.
    JsonTree list = JsonTree::array();
    for (const std::string& argument : arguments) {
        list.push_back(argument);
    }
    // Invalid UTF-8 becomes U+FFFD instead of failing the call.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// An answer from the page, refused (logged) when over the limit.
std::optional<std::string> checkedAnswer(const std::string& function,
                                         std::optional<std::string> text) {
    // The limit itself still passes; only a longer text is refused, and the caller then sees the
    // same as no answer.
    if (text && text->size() > kMaxPageTextBytes) {
        log::warning("the host page's answer from \"" + function +
                     "\" is refused: " + std::to_string(text->size()) + " bytes, more than " +
                     std::to_string(kMaxPageTextBytes));
        return std::nullopt;
    }
    return text;
}

#ifdef __EMSCRIPTEN__

// The page's side lives in web/zelvar-host.js: Module.zelvarHost.call(name, argumentsJson, id)
// looks the name up among the functions the page offered and calls it with the arguments as
// strings. The bodies are JavaScript, which the formatter would break.
// clang-format off
EM_JS(int, engineHostAvailable, (), {
    return (typeof Module !== 'undefined' && Module.zelvarHost) ? 1 : 0;
});

// Reads Module without testing that it exists, so engineHostAvailable() has to be asked first, as
// WebHostPage::offers() does.
EM_JS(int, engineHostOffers, (const char* name), {
    return (Module.zelvarHost && Module.zelvarHost.offers &&
            Module.zelvarHost.offers(UTF8ToString(name))) ? 1 : 0;
});

// 0: no such function; 1: called, no text answer; 2: called, answer in *answer (malloc'd).
EM_JS(int, engineHostCall, (const char* name, const char* args, char** answer), {
    const result = Module.zelvarHost.call(UTF8ToString(name), UTF8ToString(args));
    if (!result.called) return 0;
    if (typeof result.answer !== 'string') return 1;
    const size = lengthBytesUTF8(result.answer) + 1;
    const text = _malloc(size);
    stringToUTF8(result.answer, text, size);
    HEAPU32[answer >> 2] = text;
    return 2;
});

// Calls and hands the answer (or a promise's) to engineHostAnswer(id, text or 0).
EM_JS(int, engineHostRequest, (const char* name, const char* args, int id), {
    return Module.zelvarHost.request(UTF8ToString(name), UTF8ToString(args), id) ? 1 : 0;
});

EM_JS(void, engineHostEmit, (const char* event, const char* detail), {
    Module.zelvarHost.emit(UTF8ToString(event), UTF8ToString(detail));
});

EM_JS(void, engineHostStarted, (), {
    if (Module.zelvarHost && Module.zelvarHost.started) Module.zelvarHost.started();
});

// The application's side for the page: answers to requests and messages in, with the texts
// copied into and out of the application's memory.
EM_JS(void, engineHostInstall, (), {
    function copyIn(text) {
        // The length is in UTF-8 bytes without the terminator, so "é" needs 2 + 1 = 3 bytes.
        const size = lengthBytesUTF8(text) + 1;
        const pointer = _malloc(size);
        stringToUTF8(text, pointer, size);
        return pointer;
    }
    Module.zelvarApp = {
        answer: function(id, text) {
            // An empty string still gets a pointer and arrives as an empty answer; anything that
            // is not a string becomes 0, meaning no answer.
            const pointer = (typeof text === 'string') ? copyIn(text) : 0;
            _engineHostAnswer(id, pointer);
            // Can be freed at once, since answer() on the C++ side has copied the text into its
            // own string.
            if (pointer) _free(pointer);
        },
        send: function(object, method, text) {
            const o = copyIn(String(object)), m = copyIn(String(method)), t = copyIn(String(text));
            const delivered = _malloc(4);
            const answer = _engineDeliverPageMessage(o, m, t, delivered);
            _free(o); _free(m); _free(t); _free(delivered);
            // The page gets null both when no receiver matched and when the receiver gave no
            // answer.
            if (!answer) return null;
            const value = UTF8ToString(answer);
            _free(answer);
            return value;
        }
    };
});
// clang-format on

class WebHostPage final : public HostPage {
public:
    // Installs the entry points the page calls, so they exist from the first use of webPage().
    WebHostPage() { engineHostInstall(); }

    bool offers(const std::string& function) const override {
        return engineHostAvailable() && engineHostOffers(function.c_str());
    }
    bool call(const std::string& function, const std::vector<std::string>& arguments) override {
        return callPage(function, arguments).first;
    }
    std::optional<std::string> ask(const std::string& function,
                                   const std::vector<std::string>& arguments) override {
        return checkedAnswer(function, callPage(function, arguments).second);
    }
    void request(const std::string& function, const std::vector<std::string>& arguments,
                 std::function<void(std::optional<std::string>)> onAnswer) override {
        if (!engineHostAvailable()) {
            onAnswer(std::nullopt);
            return;
        }
        const int id = ++m_nextRequest;
        // Stored before the page is called, because the page may answer from within that call and
        // answer() must find the entry.
        m_pending[id] = {function, std::move(onAnswer)};
        if (!engineHostRequest(function.c_str(), argumentsJson(arguments).c_str(), id)) {
            // A request the page did not take ends here with no answer. If it was answered
            // already, the id is gone and this does nothing.
            answer(id, nullptr);
        }
    }
    void emit(const std::string& event, const std::string& detail) override {
        if (engineHostAvailable()) {
            engineHostEmit(event.c_str(), detail.c_str());
        }
    }

    void answer(int id, const char* text) {
        auto found = m_pending.find(id);
        // Unknown ids and second answers to the same request end here, so a callback runs at most
        // once.
        if (found == m_pending.end()) {
            return;
        }
        // Taken out of the table before the callback runs: the callback may start another request,
        // and that insertion could invalidate the iterator.
        Pending pending = std::move(found->second);
        m_pending.erase(found);
        std::optional<std::string> value;
        if (text) {
            value = std::string(text);
        }
        pending.onAnswer(checkedAnswer(pending.function, std::move(value)));
    }

private:
    std::pair<bool, std::optional<std::string>>
    callPage(const std::string& function, const std::vector<std::string>& arguments) {
        if (!engineHostAvailable()) {
            return {false, std::nullopt};
        }
        char* text = nullptr;
        const int outcome =
            engineHostCall(function.c_str(), argumentsJson(arguments).c_str(), &text);
        // Outcome 0 gives {false, none}, 1 gives {true, none} and 2 gives {true, text}; call()
        // uses the first half and ask() the second.
        if (outcome != 2 || !text) {
            return {outcome != 0, std::nullopt};
        }
        std::string answer(text);
        // The page's side allocated this text with _malloc, so it is released here once copied.
        std::free(text);
        return {true, std::move(answer)};
    }

    struct Pending {
        // Kept so that checkedAnswer() can name the function if it refuses the answer.
        std::string function;
        std::function<void(std::optional<std::string>)> onAnswer;
    };
    int m_nextRequest = 0;
    std::unordered_map<int, Pending> m_pending;
};

WebHostPage& webPage() {
    static WebHostPage page;
    return page;
}

#endif

std::shared_ptr<HostPage>& replacedPage() {
    static std::shared_ptr<HostPage> page;
    return page;
}

struct Receiver {
    std::size_t id;
    std::string object;
    std::string method;
    PageMessageHandler handler;
};

struct Receivers {
    // Raised before use, so the first id is 1 and 0 is left to mean a PageReceiver that holds
    // nothing.
    std::size_t nextId = 0;
    std::vector<Receiver> list; // later registrations last
};

Receivers& receivers() {
    static Receivers all;
    return all;
}

void unregister(std::size_t id) {
    auto& list = receivers().list;
    // remove_if keeps the order of the remaining entries, which the newest-first search in
    // deliverPageMessage() relies on.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [id](const Receiver& receiver) { return receiver.id == id; }),
               list.end());
}

} // namespace

// Don't keep the reference across setHostPage(), which may release the page it points to.
HostPage& hostPage() {
    if (replacedPage()) {
        return *replacedPage();
    }
#ifdef __EMSCRIPTEN__
    return webPage();
#else
    static NoHostPage none;
    return none;
#endif
}

// Passing null brings back the default page.
void setHostPage(std::shared_ptr<HostPage> page) {
    replacedPage() = std::move(page);
}

void announcePageReceivers() {
#ifdef __EMSCRIPTEN__
    // Creates the page object first, so its entry points are installed before the page hears that
    // the application has started.
    webPage();
    if (engineHostAvailable()) {
        engineHostStarted();
    }
#endif
}

PageReceiver::PageReceiver(PageReceiver&& other) noexcept : m_id(other.m_id) {
    // Only one handle may own an id; otherwise the destructor of the emptied one would remove the
    // receiver.
    other.m_id = 0;
}

PageReceiver& PageReceiver::operator=(PageReceiver&& other) noexcept {
    // Without this check, assigning a handle to itself would unregister its own receiver.
    if (this != &other) {
        reset();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

PageReceiver::~PageReceiver() {
    reset();
}

void PageReceiver::reset() {
    if (m_id != 0) {
        unregister(m_id);
        // Makes a second reset(), or the destructor after it, do nothing.
        m_id = 0;
    }
}

PageReceiver receivePageMessages(std::string object, std::string method,
                                 PageMessageHandler handler) {
    Receivers& all = receivers();
    const std::size_t id = ++all.nextId;
    all.list.push_back({id, std::move(object), std::move(method), std::move(handler)});
    // The caller has to keep the handle: letting it go unregisters the receiver at once.
    return PageReceiver(id);
}

PageDelivery deliverPageMessage(const std::string& object, const std::string& method,
                                const std::string& text) {
    if (text.size() > kMaxPageTextBytes) {
        log::warning("a message from the host page to " + object + "." + method +
                     " is refused: " + std::to_string(text.size()) + " bytes, more than " +
                     std::to_string(kMaxPageTextBytes));
        return {};
    }
    const auto& list = receivers().list;
    // Searched from the end, so the latest registration for a name takes the message alone; an
    // older one gets messages again once the newer handle is gone.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->object == object && it->method == method) {
            // Copied: the handler may register or unregister receivers.
            PageMessageHandler handler = it->handler;
            // An empty handler still counts as delivered, without an answer. Returning straight
            // away also means the iterator isn't touched after the handler may have changed the
            // list.
            return {true, handler ? handler(text) : std::nullopt};
        }
    }
    log::warning("a message from the host page to " + object + "." + method +
                 " has no receiver and is dropped");
    return {};
}

} // namespace engine

#ifdef __EMSCRIPTEN__
// The page's entry points (web/zelvar-host.js calls them through ccall).
extern "C" {

EMSCRIPTEN_KEEPALIVE void engineHostAnswer(int id, const char* text) {
    // Goes to webPage() and not hostPage(), because the pending requests live there even while a
    // replacement page is set.
    engine::webPage().answer(id, text);
}

// The receiver's answer, malloc'd for the page to free; null without one. *delivered is 1 when
// a receiver took the message.
EMSCRIPTEN_KEEPALIVE char* engineDeliverPageMessage(const char* object, const char* method,
                                                    const char* text, int* delivered) {
    const engine::PageDelivery delivery =
        engine::deliverPageMessage(object ? object : "", method ? method : "", text ? text : "");
    if (delivered) {
        *delivered = delivery.delivered ? 1 : 0;
    }
    if (!delivery.answer) {
        return nullptr;
    }
    // The extra byte holds the terminator. If the allocation fails, the page sees null, as it does
    // without an answer.
    char* copy = static_cast<char*>(std::malloc(delivery.answer->size() + 1));
    if (copy) {
        std::memcpy(copy, delivery.answer->c_str(), delivery.answer->size() + 1);
    }
    return copy;
}
}
#endif
