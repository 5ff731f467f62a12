#pragma once
// The longest texts that the columns of "dat_temple.vtr" hold, for printing
// every document at its widest: Thai with vowels above and below the line and
// tone marks, in words as names and addresses are written, as many
// characters as the column's length in the schema.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/ColumnLength.h"
#include "app/core/TableRows.h"
#include "app/core/TempleSchema.h"

// Names and an address in Thai script (each character one byte of code page
// 874): the text the longest texts are cut from, again and again.
inline constexpr std::string_view kThaiWords =
    "นางสาวประภาพรรณพิมพ์ชนก ศรีสุวรรณวงศ์ไพบูลย์กิจเจริญรุ่งเรืองศักดิ์สิทธิ์ ณ อยุธยา "
    "บ้านเลขที่ ๙๙/๑๒๓ หมู่บ้านสวนหลวงพัฒนา ซอยรามคำแหง ๒๔ แยก ๕ ถนนศรีนครินทร์ "
    "ตำบลสำโรงเหนือ อำเภอเมืองสมุทรปราการ จังหวัดสมุทรปราการ ";

// A text of `characters` characters from kThaiWords, from its `word`th word
// on (counted round), which neither starts nor ends with a blank (a blank at
// its end becomes a consonant).
inline std::string ThaiText(size_t characters, size_t word = 0) {
  size_t at = 0;
  for (size_t words = word % static_cast<size_t>(std::count(kThaiWords.begin(), kThaiWords.end(), ' '));
       words > 0; --words)
    at = kThaiWords.find(' ', at) + 1;
  std::string text;
  for (size_t count = 0; count < characters; ++count) {
    do {
      text += kThaiWords[at];
      at = (at + 1) % kThaiWords.size();
    } while ((static_cast<unsigned char>(kThaiWords[at]) & 0xC0) == 0x80);
  }
  if (text.ends_with(' ')) text.replace(text.size() - 1, 1, "ก");
  return text;
}

// The longest text of a String column. Columns of different names start at
// different words, so that each text can be told from the others.
inline std::string LongestText(std::string_view table, std::string_view column) {
  size_t word = 0;
  for (const char c : column) word += static_cast<unsigned char>(c);
  return ThaiText(static_cast<size_t>(ColumnLength(table, column)), word);
}

// The longest texts of the columns, each given as its table and column.
inline std::vector<std::string> LongestTexts(
    std::initializer_list<std::pair<std::string_view, std::string_view>> columns) {
  std::vector<std::string> texts;
  for (const auto& [table, column] : columns) texts.push_back(LongestText(table, column));
  return texts;
}

// The widest amount that the documents print in figures ("99,999,999.99"
// wide) and the longest in Thai words (eight is the widest digit's word).
inline constexpr const char* kWidestAmount = "88888888.88";

// The widest quantity of a line, as the windows take it.
inline constexpr const char* kWidestQuantity = "99999.99";

// The day that the longest rows are dated.
inline constexpr const char* kLongestRowsDate = "10/03/2024";

// A row of `table` with the longest value of each of its columns: the longest
// text of each String column, kWidestAmount in each Float column and
// kLongestRowsDate in each Date column; `values` replace those of the columns
// they name (flags, keys that join, numbers of a given form). Columns of other
// types stay empty.
inline TableRow LongestRow(std::string_view table, const std::vector<TableColumnValue>& values = {}) {
  const std::vector<TableDefinition>& schema = TempleSchema();
  const auto definition = std::find_if(schema.begin(), schema.end(),
                                       [&](const TableDefinition& stored) { return stored.Name == table; });
  if (definition == schema.end()) throw std::invalid_argument("no table " + std::string(table));
  TableRow row{std::string(table), {}};
  for (const ColumnDefinition& column : definition->Columns) {
    const auto given = std::find_if(values.begin(), values.end(), [&](const TableColumnValue& value) {
      return value.Column == column.Name;
    });
    if (given != values.end()) {
      row.Values.push_back(*given);
    } else if (column.DataType == adtString) {
      row.Values.push_back({column.Name, LongestText(table, column.Name)});
    } else if (column.DataType == adtFloat) {
      row.Values.push_back({column.Name, kWidestAmount});
    } else if (column.DataType == adtDate) {
      row.Values.push_back({column.Name, kLongestRowsDate});
    }
  }
  return row;
}

// A text of `characters` characters for a column of Latin letters (an e-mail
// address): a name at the domain "wat.or.th".
inline std::string LatinText(size_t characters) {
  const std::string domain = "@wat.or.th";
  std::string name;
  while (name.size() + domain.size() < characters) name += "sarabun.";
  name.resize(characters - domain.size());
  return name + domain;
}

// A telephone or fax column filled with two numbers (25 characters).
inline constexpr std::string_view kLongestPhones = "02-123-4567, 081-234-5678";

// A member of the register `table` (g_member or g_member_land) with the
// longest texts its columns hold, its postcode, telephone, fax and e-mail
// address written as they are.
inline TableRow LongestMember(const char* table) {
  return LongestRow(table, {{"mem_zip", "10270"},
                            {"mem_tel", std::string(kLongestPhones)},
                            {"mem_fax", std::string(kLongestPhones)},
                            {"mem_email", LatinText(static_cast<size_t>(ColumnLength(table, "mem_email")))},
                            {"mem_use", "1"}});
}

// The statement that gives the organisation's record in `table` (tresksys or
// sys_sys) its longest name, address, contact line and taxpayer number.
inline std::string LongestOfficeStatement(const std::string& table) {
  std::string statement = "update " + table + " set ";
  for (const char* column : {"of_name", "of_add1", "of_add2", "of_add4"})
    statement += std::string(column) + " = '" + LongestText(table, column) + "', ";
  return statement + "of_zip = '10270', of_tel = '" + std::string(kLongestPhones) + "', of_fax = '" +
         std::string(kLongestPhones) + "', of_email = '" +
         LatinText(static_cast<size_t>(ColumnLength(table, "of_email"))) + "', of_taxid = '0994000123456'";
}
