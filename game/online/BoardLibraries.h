#pragma once
// libcurl and libsodium, which only the online board needs, are opened when a board is first used
// instead of when the program starts: together with what they pull in they are some twenty-six
// libraries and a few megabytes in every run, most of which never names a board. Where either is
// missing the board cannot be used; the caller says so once and keeps the local provider.
//
// The board's requests call libcurl through the table below. libsodium's few functions that the
// board's protocol calls are defined in BoardLibraries.cpp with libsodium's own names and forward
// to the library once it is open, so the protocol's code reads as plain libsodium.

#include <curl/curl.h>

#include <string>

namespace twinfall::board {

/// The libraries' file names, as Debian's libcurl4 and libsodium23 install them.
struct LibraryNames {
    std::string curl = "libcurl.so.4";
    std::string sodium = "libsodium.so.23";
};

/// The libcurl calls the board's requests make.
struct Curl {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* curl) = nullptr;
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    void (*easy_cleanup)(CURL* curl) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
};

/// Opens both libraries of `names` (once; later calls return at once); false when either cannot be
/// opened or lacks a function, and then `why` names the file and the reason.
bool OpenLibraries(const LibraryNames& names, std::string* why = nullptr);
/// OpenLibraries with the names SetLibraryNames gave last (Debian's by default).
bool OpenLibraries(std::string* why = nullptr);
/// The names OpenLibraries() opens; for tests and for systems that install the libraries elsewhere.
void SetLibraryNames(const LibraryNames& names);

/// libcurl's functions once OpenLibraries() has succeeded; nullptr before, or when it cannot.
const Curl* CurlLibrary();

}  // namespace twinfall::board
