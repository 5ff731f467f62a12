#pragma once
// How long a text the tables of "dat_temple.vtr" (TempleSchema.h) hold in a
// column, for the boxes whose text is stored there: a String(n) column holds
// n characters of code page 874, one byte each, Thai vowels and tone marks
// included, and the engine refuses a longer text at the save.
#include <initializer_list>
#include <string_view>

class TEdit;

// The length of a String column, its table and column named in any case; 0
// for a column of another type. A table or column that the schema does not
// have raises std::invalid_argument.
int ColumnLength(std::string_view table, std::string_view column);

// How long a text typed for a String column may be: the column's length, or
// less where a window copies the column's value into a shorter column (a
// goods name into a sale or purchase line, a site's code into a usage
// voucher), so that the copy holds it whole. 0 for a column of another type.
int TypedLength(std::string_view table, std::string_view column);

// Holds the typing in `box` to TypedLength of the String column its text is
// stored in; a smaller limit the box has stays, a column of another type
// leaves the box as it is.
void LimitToColumn(TEdit& box, std::string_view table, std::string_view column);

// Whether the String column holds `text` whole: for a text taken as it is
// rather than typed, such as a picked file's name or a value stored before
// its box took no more than the columns it is copied into hold. When it does
// not, the user is shown `message`, whose %d is the column's length, and
// false is returned. A text that code page 874 cannot hold raises
// EConvertError.
bool TextFitsColumn(std::string_view text, std::string_view table, std::string_view column,
                    std::string_view message);

// A box and the column of a table its text is stored in.
struct BoxColumn {
  TEdit* box;
  std::string_view column;
};
void LimitToColumns(std::string_view table, std::initializer_list<BoxColumn> boxes);
