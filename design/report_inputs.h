#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design.h"

// Every input of a design as the report lists it, so that the report alone
// lets a checker redo the design: grouped by the tab that shows it, each
// under the caption the tab gives it, its text as typed with the decimal
// comma the tabs show figures with.
namespace design {

struct InputCell {
    std::string text;
    // Left blank and filled by the calculation: the text says «по умолчанию»
    // and the value taken where it is known.
    bool defaulted = false;
};

struct InputRow {
    std::string caption;
    std::optional<InputCell> value;          // an input of the pair
    std::optional<InputCell> pinion, wheel;  // or one of each gear
};

struct InputSection {
    std::string tab;    // «Прочность»
    std::string group;  // «Нагрузка»; empty for the tab's only group
    std::vector<InputRow> rows;
};

// The sections in the order of the tabs, every key of the schema in one of
// them, then the load spectrum's and the synthesis's inputs and the keys
// the design keeps without knowing them.
std::vector<InputSection> reportInputs(const Design& d);

// The caption a key's row carries; empty for a key that has none, which the
// report would then leave out.
std::string_view inputCaption(const Key& key);

// A text as typed, with each decimal point between two digits a comma; a
// text that is no number (a drawing's number «ГК-01.001») as typed.
std::string withDecimalComma(std::string_view text);

// How many load bins the report lists one by one; more are counted.
inline constexpr std::size_t kListedBins = 12;

}  // namespace design
