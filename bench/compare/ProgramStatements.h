#pragma once
// The statements of the two program steps as the windows write them: the
// donor register's search by part of a name and the donation window's save,
// with the tables they read and write. Both engines run these texts; where
// SQLite lacks a form (SUBSTRING ... FROM ... FOR, a cursor moved to its last
// row, a row count of an open result) its side says what it runs instead.
#include <array>
#include <string>

// The window's own texts: its numbering (ours: the last row of the live
// result), the list shown after the save (ours: its live result counted and
// moved to the saved row), the header's insert, and before each line the
// purpose of its code, after it the donation's lines.
#include "app/donation/DonationStatements.h"

// A table's columns with "{key}" in the declaration of each key column
// replaced by `key` (SQLite's "COLLATE THAI", nothing for ours), and "{memo}"
// by `memo`, the type of a text of any length.
inline std::string KeyedColumns(std::string columns, const std::string& key, const std::string& memo) {
  for (size_t at; (at = columns.find("{key}")) != std::string::npos;) columns.replace(at, 5, key);
  for (size_t at; (at = columns.find("{memo}")) != std::string::npos;) columns.replace(at, 6, memo);
  return columns;
}

// The program's donor register ("customer"), its number unique.
inline constexpr const char* kRegisterColumns =
    "cust_no VARCHAR(20) {key}, cust_name VARCHAR(100) {key}, cust_add1 VARCHAR(80), cust_add2 VARCHAR(80), "
    "cust_add4 VARCHAR(80), cust_zip VARCHAR(5), cust_tel VARCHAR(25), cust_fax VARCHAR(25), cust_email VARCHAR(80), "
    "cust_birth VARCHAR(10), cust_id INTEGER, cust_flag VARCHAR(1), cust_head VARCHAR(6), cust_card VARCHAR(13), "
    "cust_attn VARCHAR(50), cust_add5 VARCHAR(1), cust_cre VARCHAR(6), cust_disc FLOAT, cust_group VARCHAR(1), "
    "cust_brand VARCHAR(40), cust_type VARCHAR(40), country VARCHAR(50), cust_rem BLOB";

// The search by part of the name, its parameter the part between "%".
inline constexpr std::array<const char*, 3> kDonorSearch = {" select * from customer ", " where cust_name like :ptext ",
                                                            " order by cust_name "};

// The window's donations ("g_donate_2"), their number unique, and its purposes ("m_donate").
inline constexpr const char* kDonationColumns =
    "bill_id INTEGER, bill_no VARCHAR(11) {key}, bill_date DATE, cust_no VARCHAR(20), credit_rate VARCHAR(20), "
    "beg_date DATE, due_date DATE, end_date DATE, total FLOAT, grand_total FLOAT, sale_no VARCHAR(100), "
    "fg_paid VARCHAR(1), app_for VARCHAR(100), cust_name VARCHAR(100), cust_add1 VARCHAR(80), cust_add2 VARCHAR(80), "
    "cust_add4 VARCHAR(80), cust_zip VARCHAR(80), cust_tel VARCHAR(25), cust_fax VARCHAR(25), cust_email VARCHAR(80), "
    "country VARCHAR(50), cust_birth VARCHAR(10), rem {memo}";
inline constexpr const char* kPurposeColumns =
    "accessory_no VARCHAR(13) {key}, accessory_name VARCHAR(40), accessory_type VARCHAR(2), cut_stock VARCHAR(1)";
// Purposes P0000 to P0499, as the lines name them.
inline constexpr int kPurposes = 500;

