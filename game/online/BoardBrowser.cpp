/*
 * Runs the board's web requests and key work through the page's JavaScript and hands each result
 * to a C++ handler. Wait stores the handler under a new number, and the JavaScript finishes by
 * leaving its bytes in Module.twinfallBoard.answers under that number and calling
 * twinfall_board_answer. That function takes the bytes, removes the handler and runs it. Status 0
 * carries an error text, while key making and signing use 200 for success. Inputs are copied out
 * of the game's memory before the JavaScript first yields, so a caller's buffers need to live only
 * for the call.
 */
#include "online/BoardBrowser.h"

#include <emscripten.h>

#include <map>

#include "engine/Log.h"
#include "online/BoardProtocol.h"

namespace twinfall::board {

namespace {

// One run's limit plus 65,536 bytes of room. An answer of exactly this size still passes; one byte
// more ends the fetch.
constexpr size_t kMaxAnswerBytes = kMaxRunBytes + 64 * 1024;

// The page keeps each answer until the game takes it: twinfall_board_answer(id, status, length)
// tells the game, which then copies the bytes into its own memory with twinfall_board_take.
// With status 0 the bytes are the reason no answer came.
EM_JS(void, twinfall_board_fetch,
      (int id, const char* method, const char* url, const char* headers, const uint8_t* body, int length,
       int timeoutMs, int maxBytes),
      {
          const board = Module.twinfallBoard || (Module.twinfallBoard = {answers : new Map()});
          const finish = (status, bytes) => {
              board.answers.set(id, bytes);
              Module['_twinfall_board_answer'](id, status, bytes.length);
          };
          const text = (s) => new TextEncoder().encode(String(s));
          const init = {
              method : UTF8ToString(method),
              headers : JSON.parse(UTF8ToString(headers)),
              redirect : 'error',
              credentials : 'omit',
              cache : 'no-store',
              referrerPolicy : 'no-referrer'
          };
          if (length > 0) init.body = HEAPU8.slice(body, body + length);
          const controller = new AbortController();
          const timer = setTimeout(() => controller.abort(), timeoutMs);
          init.signal = controller.signal;
          const address = UTF8ToString(url);
          (async () => {
              const response = await fetch(address, init);
              const reader = response.body ? response.body.getReader() : null;
              const parts = [];
              let size = 0;
              while (reader) {
                  const part = await reader.read();
                  if (part.done) break;
                  size += part.value.length;
                  // Tested before the part is kept, so the parts held never exceed maxBytes: with
                  // a limit of 100, parts of 60 and 50 stop at 110 with only the first 60 stored.
                  // The message thrown below reaches the handler as the status 0 text.
                  if (size > maxBytes) {
                      controller.abort();
                      throw new Error('the answer is too long');
                  }
                  parts.push(part.value);
              }
              const bytes = new Uint8Array(size);
              let at = 0;
              for (const p of parts) {
                  // Each part starts where the last one ended: lengths 3 and 5 go to offsets 0 and
                  // 3 and fill all 8 bytes.
                  bytes.set(p, at);
                  at += p.length;
              }
              return [ response.status, bytes ];
          })()
              .then(([ status, bytes ]) => finish(status, bytes),
                    (error) => finish(0, text(error && error.name === 'AbortError' ? 'timed out'
                                                                                      : (error && error.message) || error)))
              .finally(() => clearTimeout(timer));
      });

// Hands an answer over once, since the entry leaves the map here. The caller must give `out` room
// for the length that twinfall_board_answer was told.
EM_JS(void, twinfall_board_take, (int id, uint8_t* out), {
    const board = Module.twinfallBoard;
    const bytes = board.answers.get(id);
    board.answers.delete(id);
    if (bytes) HEAPU8.set(bytes, out);
});

// A new install: 16 random bytes of id, the 32-byte seed of an Ed25519 key made by WebCrypto, its
// 32-byte public key.
EM_JS(void, twinfall_board_make_install, (int id), {
    const board = Module.twinfallBoard || (Module.twinfallBoard = {answers : new Map()});
    const finish = (status, bytes) => {
        board.answers.set(id, bytes);
        Module['_twinfall_board_answer'](id, status, bytes.length);
    };
    (async () => {
        const pair = await crypto.subtle.generateKey({name : 'Ed25519'}, true, [ 'sign', 'verify' ]);
        const pkcs8 = new Uint8Array(await crypto.subtle.exportKey('pkcs8', pair.privateKey));
        const pub = new Uint8Array(await crypto.subtle.exportKey('raw', pair.publicKey));
        if (pkcs8.length !== 48 || pub.length !== 32) throw new Error('an unexpected key format');
        const out = new Uint8Array(80);
        crypto.getRandomValues(out.subarray(0, 16));
        out.set(pkcs8.subarray(16), 16);
        out.set(pub, 48);
        return out;
    })().then((bytes) => finish(200, bytes),
              (error) => finish(0, new TextEncoder().encode(String((error && error.message) || error))));
});

// Signs prefix + SHA-256(replay) with the key of `seed` (32 bytes).
EM_JS(void, twinfall_board_sign, (int id, const uint8_t* seed, const char* prefix, const uint8_t* replay, int length), {
    const board = Module.twinfallBoard || (Module.twinfallBoard = {answers : new Map()});
    const finish = (status, bytes) => {
        board.answers.set(id, bytes);
        Module['_twinfall_board_answer'](id, status, bytes.length);
    };
    // PKCS #8 of an Ed25519 key: this header, then the seed.
    const pkcs8 = new Uint8Array(48);
    pkcs8.set([ 0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20 ]);
    pkcs8.set(HEAPU8.subarray(seed, seed + 32), 16);
    const head = new TextEncoder().encode(UTF8ToString(prefix));
    const file = HEAPU8.slice(replay, replay + length);
    (async () => {
        const key = await crypto.subtle.importKey('pkcs8', pkcs8, {name : 'Ed25519'}, false, ['sign']);
        pkcs8.fill(0);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', file));
        const message = new Uint8Array(head.length + digest.length);
        message.set(head);
        message.set(digest, head.length);
        return new Uint8Array(await crypto.subtle.sign({name : 'Ed25519'}, key, message));
    })().then((bytes) => finish(200, bytes),
              (error) => finish(0, new TextEncoder().encode(String((error && error.message) || error))));
});

// Returns 0 and leaves `out` untouched when the text does not fit. The + 1 counts the terminator,
// so 512 bytes hold an origin of up to 511.
EM_JS(int, twinfall_board_origin, (char* out, int size), {
    const origin = location.protocol === 'http:' || location.protocol === 'https:' ? location.origin : "";
    if (lengthBytesUTF8(origin) + 1 > size) return 0;
    stringToUTF8(origin, out, size);
    return 1;
});

using Waiting = std::function<void(long status, std::string bytes)>;

/// A request's answer handler and what to call if that handler throws.
struct Waiter {
    Waiting waiting;
    // The failure handler in force when the request was made, copied so that a later
    // SetFailureHandler does not change who hears of this one.
    std::function<void()> failed;
};

// Handlers by request number, held from Wait until the answer arrives. Allocated once and never
// freed, so no static destructor can take the map away from a late answer.
std::map<int, Waiter>& Waiters() {
    static auto* waiters = new std::map<int, Waiter>();
    return *waiters;
}

std::function<void()>& FailureHandler() {
    static auto* failed = new std::function<void()>();
    return *failed;
}

// Must run before the JavaScript call that it numbers, because the answer finds its handler by
// this number. Numbering starts at 1 and goes up by one per request.
int Wait(Waiting waiting) {
    static int next = 0;
    const int id = ++next;
    Waiters()[id] = {std::move(waiting), FailureHandler()};
    return id;
}

// Writes a JSON string literal for the header text that the page reads with JSON.parse, so a"b
// becomes "a\"b". UTF-8 bytes of 0x80 and above pass unchanged; without the unsigned cast they
// would be negative where char is signed and be dropped as control characters.
std::string Json(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            continue;  // no header carries one
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void twinfall_board_answer(int id, int status, int length) {
    std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // Taken before the handler is looked up, so the page's copy is released even when no handler
    // waits for this number.
    twinfall_board_take(id, reinterpret_cast<uint8_t*>(bytes.data()));
    auto found = Waiters().find(id);
    if (found == Waiters().end()) return;
    // Moved out and erased before the call, because the handler may start further requests that
    // add to the same map. A second answer with this number would find nothing.
    Waiter waiter = std::move(found->second);
    Waiters().erase(found);
    // Called from the page's promise: nothing may be thrown back into it. A handler that throws
    // ends its chain of requests, and whoever waits for that chain hears of it.
    try {
        waiter.waiting(status, std::move(bytes));
    } catch (const std::exception& error) {
        engine::Log::Error("Online board: " + std::string(error.what()));
        if (waiter.failed) waiter.failed();
    }
}

void SetFailureHandler(std::function<void()> failed) { FailureHandler() = std::move(failed); }

void FetchLater(const std::string& method, const std::string& url,
                const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
                const std::string& contentType, long timeoutMilliseconds, Answer answer) {
    // A refused address gets its answer inside this call, with only the error filled in and no
    // request number used.
    if (!IsBoardAddress(url)) {
        HttpResponse refused;
        refused.error = "not an http or https address";
        answer(refused);
        return;
    }
    // Builds one JSON object: a header A of x and a content type of y give
    // {"A":"x","Content-Type":"y"}. A size above 1 means that a pair already follows the brace, so
    // a comma is due.
    std::string fields = "{";
    for (const auto& [name, value] : headers) fields += (fields.size() > 1 ? "," : "") + Json(name) + ":" + Json(value);
    if (!contentType.empty()) fields += (fields.size() > 1 ? "," : "") + Json("Content-Type") + ":" + Json(contentType);
    fields += "}";
    const int id = Wait([answer = std::move(answer)](long status, std::string bytes) {
        HttpResponse r;
        // Only status 0 turns the bytes into an error. An HTTP failure such as 404 keeps its body,
        // where the server may explain itself.
        r.status = status;
        (status == 0 ? r.error : r.body) = std::move(bytes);
        answer(r);
    });
    twinfall_board_fetch(id, method.c_str(), url.c_str(), fields.c_str(), reinterpret_cast<const uint8_t*>(body.data()),
                         static_cast<int>(body.size()), static_cast<int>(timeoutMilliseconds),
                         static_cast<int>(kMaxAnswerBytes));
}

void MakeInstallLater(std::function<void(const Install&)> made) {
    const int id = Wait([made = std::move(made)](long status, std::string bytes) {
        Install install;
        if (status != 200 || bytes.size() != 80) {
            install.error = status == 0 ? bytes : std::string("an unexpected key");
        } else {
            // The first 16 bytes give the id as hex text. The other 64 are seed and public key in
            // the order libsodium expects, so they are stored as they come.
            install.id = ToHex(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16));
            install.secretKey.assign(bytes.begin() + 16, bytes.end());
        }
        made(install);
    });
    twinfall_board_make_install(id);
}

void SignRunLater(const std::vector<uint8_t>& replay, const std::string& playerId,
                  const std::vector<uint8_t>& secretKey,
                  std::function<void(const std::vector<uint8_t>& signature, const std::string& error)> signed_) {
    // The page reads only the first 32 bytes, the seed, but the full 64 are required so that a
    // damaged key is answered at once instead of being signed with.
    if (secretKey.size() != 64) {
        signed_({}, "no key");
        return;
    }
    const int id = Wait([signed_ = std::move(signed_)](long status, std::string bytes) {
        // An Ed25519 signature is 64 bytes long. Any other result becomes an empty signature with
        // a reason.
        if (status != 200 || bytes.size() != 64) {
            signed_({}, status == 0 ? bytes : std::string("an unexpected signature"));
            return;
        }
        signed_(std::vector<uint8_t>(bytes.begin(), bytes.end()), {});
    });
    // The temporary prefix string lives until this call returns, which is long enough because the
    // page copies it before its first await.
    twinfall_board_sign(id, secretKey.data(), RunSignaturePrefix(playerId).c_str(), replay.data(),
                        static_cast<int>(replay.size()));
}

std::string PageOrigin() {
    // An origin too long for this buffer comes back as no origin at all, never cut short.
    char origin[512] = {};
    return twinfall_board_origin(origin, sizeof origin) ? std::string(origin) : std::string();
}

}  // namespace twinfall::board
