#include "online/BoardLibraries.h"

// Design note. Each library is opened with dlopen by its file name and its functions looked up by
// name in that handle only (never in the program's own scope: the forwarders below carry
// libsodium's names, and a lookup there would find them again). A table is published only when
// complete, through an atomic pointer, so a call on the worker thread never sees half of one.
// The libraries stay open for the life of the process.

#include <dlfcn.h>
#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace twinfall::board {

namespace {

struct Sodium {
    int (*init)() = nullptr;
    int (*sign_keypair)(unsigned char*, unsigned char*) = nullptr;
    void (*random_buf)(void*, size_t) = nullptr;
    int (*sha256)(unsigned char*, const unsigned char*, unsigned long long) = nullptr;
    int (*sign_detached)(unsigned char*, unsigned long long*, const unsigned char*, unsigned long long,
                         const unsigned char*) = nullptr;
    int (*verify_detached)(const unsigned char*, const unsigned char*, unsigned long long,
                           const unsigned char*) = nullptr;
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

LibraryNames& Names() {
    static LibraryNames names;
    return names;
}

std::atomic<const Curl*> curlTable{nullptr};
std::atomic<const Sodium*> sodiumTable{nullptr};
// The files the tables came from (under Lock()).
std::string curlFile;
std::string sodiumFile;

/// Looks each name up in `handle`; false (and `why`) at the first one missing.
template <class... Slots>
bool Resolve(void* handle, const std::string& file, std::string* why, Slots... slots) {
    bool ok = true;
    const auto one = [&](auto slot) {
        if (!ok) return;
        void* found = dlsym(handle, slot.second);
        if (!found) {
            ok = false;
            if (why) *why = file + " has no " + slot.second;
            return;
        }
        std::memcpy(slot.first, &found, sizeof found);
    };
    (one(slots), ...);
    return ok;
}

template <class F>
std::pair<F*, const char*> Slot(F& f, const char* name) {
    return {&f, name};
}

void* Open(const std::string& file, std::string* why) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && why) {
        const char* error = dlerror();
        *why = error ? error : file + " cannot be opened";
    }
    return handle;
}

/// Called with Lock() held.
bool OpenCurl(const std::string& file, std::string* why) {
    if (curlTable.load() && file == curlFile) return true;
    void* handle = Open(file, why);
    if (!handle) return false;
    auto* curl = new Curl();
    if (!Resolve(handle, file, why, Slot(curl->global_init, "curl_global_init"), Slot(curl->easy_init, "curl_easy_init"),
                 Slot(curl->easy_setopt, "curl_easy_setopt"), Slot(curl->easy_perform, "curl_easy_perform"),
                 Slot(curl->easy_getinfo, "curl_easy_getinfo"), Slot(curl->easy_strerror, "curl_easy_strerror"),
                 Slot(curl->easy_cleanup, "curl_easy_cleanup"), Slot(curl->slist_append, "curl_slist_append"),
                 Slot(curl->slist_free_all, "curl_slist_free_all"))) {
        delete curl;
        dlclose(handle);
        return false;
    }
    // The first complete table stays (a request may be using it); a later one is only a check.
    const Curl* none = nullptr;
    if (curlTable.compare_exchange_strong(none, curl)) {
        curlFile = file;
    } else {
        delete curl;
    }
    return true;
}

/// Called with Lock() held.
bool OpenSodium(const std::string& file, std::string* why) {
    if (sodiumTable.load() && file == sodiumFile) return true;
    void* handle = Open(file, why);
    if (!handle) return false;
    auto* sodium = new Sodium();
    if (!Resolve(handle, file, why, Slot(sodium->init, "sodium_init"), Slot(sodium->sign_keypair, "crypto_sign_keypair"),
                 Slot(sodium->random_buf, "randombytes_buf"), Slot(sodium->sha256, "crypto_hash_sha256"),
                 Slot(sodium->sign_detached, "crypto_sign_detached"),
                 Slot(sodium->verify_detached, "crypto_sign_verify_detached"))) {
        delete sodium;
        dlclose(handle);
        return false;
    }
    const Sodium* none = nullptr;
    if (sodiumTable.compare_exchange_strong(none, sodium)) {
        sodiumFile = file;
    } else {
        delete sodium;
    }
    return true;
}

/// libsodium's table, opening the library on first need; nullptr when it cannot be opened.
const Sodium* SodiumLibrary() {
    if (const Sodium* table = sodiumTable.load()) return table;
    std::lock_guard lock(Lock());
    OpenSodium(Names().sodium, nullptr);
    return sodiumTable.load();
}

}  // namespace

bool OpenLibraries(const LibraryNames& names, std::string* why) {
    std::lock_guard lock(Lock());
    return OpenCurl(names.curl, why) && OpenSodium(names.sodium, why);
}

bool OpenLibraries(std::string* why) {
    LibraryNames names;
    {
        std::lock_guard lock(Lock());
        names = Names();
    }
    return OpenLibraries(names, why);
}

void SetLibraryNames(const LibraryNames& names) {
    std::lock_guard lock(Lock());
    Names() = names;
}

const Curl* CurlLibrary() { return curlTable.load(); }

}  // namespace twinfall::board

// libsodium's functions that the board's protocol calls, forwarded to the library. Without it they
// fail as libsodium itself reports failure: sodium_init answers -1, so the board is never used.
extern "C" {

int sodium_init(void) {
    const auto* s = twinfall::board::SodiumLibrary();
    return s ? s->init() : -1;
}

int crypto_sign_keypair(unsigned char* pk, unsigned char* sk) {
    const auto* s = twinfall::board::SodiumLibrary();
    return s ? s->sign_keypair(pk, sk) : -1;
}

void randombytes_buf(void* const buf, const size_t size) {
    const auto* s = twinfall::board::SodiumLibrary();
    // Never reached without the library (sodium_init failed first); a key is never made of zeros.
    if (!s) std::abort();
    s->random_buf(buf, size);
}

int crypto_hash_sha256(unsigned char* out, const unsigned char* in, unsigned long long inlen) {
    const auto* s = twinfall::board::SodiumLibrary();
    return s ? s->sha256(out, in, inlen) : -1;
}

int crypto_sign_detached(unsigned char* sig, unsigned long long* siglen_p, const unsigned char* m,
                         unsigned long long mlen, const unsigned char* sk) {
    const auto* s = twinfall::board::SodiumLibrary();
    return s ? s->sign_detached(sig, siglen_p, m, mlen, sk) : -1;
}

int crypto_sign_verify_detached(const unsigned char* sig, const unsigned char* m, unsigned long long mlen,
                                const unsigned char* pk) {
    const auto* s = twinfall::board::SodiumLibrary();
    return s ? s->verify_detached(sig, m, mlen, pk) : -1;
}

}  // extern "C"
