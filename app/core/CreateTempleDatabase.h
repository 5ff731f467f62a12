#pragma once
// A new installation: the working folder with what the programs expect in it,
// and the database file "dat_temple.vtr" with every table and index of
// TempleSchema() and the starting rows of the settings tables, of the goods
// types and of the user accounts (the user "admin" with the password "8052"
// at level 1, which the main windows advertise).
#include <filesystem>
#include <string>

#include "platform/rtl/Exception.h"

// The folder already holds the database file; nothing was changed.
class EDatabaseFileExists : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kAdminUserName = "admin";
inline constexpr const char* kAdminPassword = "8052";

// Makes "dat_temple.vtr" in `folder` and returns its path. The file appears
// whole or not at all: it is built beside it and linked into place, so a
// failure or a kill leaves no database file, and an existing one (also one
// made meanwhile by someone else) is never touched: EDatabaseFileExists.
// The tables are made by SQL statements: requires the engine runtime and the
// SQL engine started (InitializeSQLEngine).
std::filesystem::path CreateTempleDatabase(const std::filesystem::path& folder);

// Makes a new installation in `folder`, made with its parents when missing,
// and returns the database file's path: the folder "CSV" that the exports
// write into, the picture folders "person_pict" and "picture" with the
// placeholder picture "temp.jpg" that the registers show, then the database
// file as CreateTempleDatabase makes it, with the common name prefixes (คุณ,
// นาย, นาง, นางสาว, พระ) that the donor register offers. Nothing that exists
// is changed: an existing database file raises EDatabaseFileExists before
// anything is made, and a folder or picture already there is kept as it is. A
// failure may leave some of the folders made, which a second run keeps.
std::filesystem::path CreateTempleInstallation(const std::filesystem::path& folder);
