/*
 * Picks the store from the address's prefix, with SQLite for whatever is not a PostgreSQL address,
 * and masks passwords in addresses before they are logged.
 */
#include "BoardStore.h"

#include <regex>

#include "PostgresBoardStore.h"
#include "SqliteBoardStore.h"

namespace twinfall::board {

std::unique_ptr<BoardStore> OpenBoardStore(const std::string& where) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresBoardStore>(where);
    }
    return std::make_unique<SqliteBoardStore>(where);
}

std::string RedactedAddress(const std::string& where) {
    // user:password@ in the address, and password=... among its parameters.
    static const std::regex userInfo(R"(^([a-z]+://[^:/@]*):[^@]*@)");
    // Stops at the next "&", so later parameters stay readable: "?password=x&a=1" becomes
    // "?password=***&a=1".
    static const std::regex parameter(R"(([?&]password=)[^&]*)");
    std::string out = std::regex_replace(where, userInfo, "$1:***@");
    return std::regex_replace(out, parameter, "$1***");
}

}  // namespace twinfall::board
