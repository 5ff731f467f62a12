#pragma once
// The pages the programs open with the system's programs: the help file in
// the working folder and the maker's web pages. A page that cannot be opened
// is told in Thai, never left without an answer.
#include <string>
#include <string_view>

inline constexpr std::string_view kPageFileMissing = "ไม่พบแฟ้ม ";
inline constexpr std::string_view kNoProgramForPage = "ไม่พบโปรแกรมสำหรับเปิด ";

// A file path or a web address ("://"). A missing file is told with
// kPageFileMissing and its name, a page no program could be started for with
// kNoProgramForPage and the page.
void OpenPage(const std::string& target);
