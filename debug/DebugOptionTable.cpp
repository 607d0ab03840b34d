/*
 * Keeps the debug options in one table, each with closures that read and write its value as text.
 * Small factories wrap the typed getters and setters of DebugOptions into that common shape, and
 * MakeTable lists the options through them. A caller finds an option by name and must put the text
 * through CheckValue before writing, because the typed write closures parse it again without
 * testing the result. An option built without a setter is read-only. Printing the table calls the
 * read closures, so it shows the values of that moment.
 */
#include "debug/DebugOptionTable.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

using Kind = DebugOption::Kind;
using Range = DebugOption::Range;

// Gives words that ParseBool accepts, so a value read from a switch can be written back as it is.
std::string BoolText(bool value) { return value ? "true" : "false"; }

// The match is exact and case-sensitive: "True", "yes" and an empty text all give nothing.
std::optional<bool> ParseBool(const std::string& text) {
  if (text == "true" || text == "on" || text == "1") return true;
  if (text == "false" || text == "off" || text == "0") return false;
  return std::nullopt;
}

// The whole text must be one decimal number. For "12a" the parse stops at the "a", short of the
// end, and is refused. Empty text, a leading space or plus sign, and a value too big for long long
// are refused as well.
std::optional<long long> ParseInteger(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty text needs its own test: strtod converts nothing, yet its end pointer equals the end of
// the text, so it would pass as 0. The finite test drops "inf", "nan" and overflows such as 1e999.
// Unlike ParseInteger, leading spaces are accepted.
std::optional<double> ParseNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An action has no read closure, hence the nullptr, and its write closure ignores the text it is
// given.
DebugOption Action(std::string category, std::string name, std::function<void(DebugOptions&)> run) {
  return {std::move(category), std::move(name), Kind::Action, false, std::nullopt, nullptr,
          [run = std::move(run)](DebugOptions& options, const std::string&) { run(options); }};
}

DebugOption Switch(std::string category, std::string name, std::function<bool(DebugOptions&)> get,
                   std::function<void(DebugOptions&, bool)> set) {
  // Worked out before set is moved into the write closure, after which it could no longer be
  // tested.
  const bool readOnly = !set;
  // The write closure dereferences the parsed value unchecked, so the text must have passed
  // CheckValue. The empty std::function spells out its type so that both arms of the conditional
  // have a common one.
  return {std::move(category), std::move(name), Kind::Switch, readOnly, std::nullopt,
          [get = std::move(get)](DebugOptions& options) { return BoolText(get(options)); },
          set ? [set = std::move(set)](DebugOptions& options, const std::string& text) { set(options, *ParseBool(text)); }
              : std::function<void(DebugOptions&, const std::string&)>()};
}

DebugOption Integer(std::string category, std::string name, std::function<int(DebugOptions&)> get,
                    std::function<void(DebugOptions&, int)> set, std::optional<Range> range = std::nullopt) {
  const bool readOnly = !set;
  // The cast to int counts on CheckValue having held the number to 32 bits.
  return {std::move(category), std::move(name), Kind::Integer, readOnly, range,
          [get = std::move(get)](DebugOptions& options) { return std::to_string(get(options)); },
          set ? [set = std::move(set)](DebugOptions& options,
                                       const std::string& text) { set(options, static_cast<int>(*ParseInteger(text))); }
              : std::function<void(DebugOptions&, const std::string&)>()};
}

DebugOption Number(std::string category, std::string name, std::function<float(DebugOptions&)> get,
                   std::function<void(DebugOptions&, float)> set, Range range) {
  const bool readOnly = !set;
  // The {:g} form drops trailing zeros and keeps six significant digits, so 2.0 reads "2" and
  // 1234567 reads "1.23457e+06".
  return {std::move(category), std::move(name), Kind::Number, readOnly, range,
          [get = std::move(get)](DebugOptions& options) { return fmt::format("{:g}", get(options)); },
          set ? [set = std::move(set)](DebugOptions& options,
                                       const std::string& text) { set(options, static_cast<float>(*ParseNumber(text))); }
              : std::function<void(DebugOptions&, const std::string&)>()};
}

// The order of the entries is the order of the printed table and of the name search. Names should
// stay unique, since the search stops at the first match whatever its category.
std::vector<DebugOption> MakeTable() {
  using O = DebugOptions;
  std::vector<DebugOption> table;
  // Written out in full because no factory makes a Text option; the text goes to the setter
  // unchanged, even when empty.
  table.push_back({"ABTest", "SettingsABKey", Kind::Text, false, std::nullopt,
                   [](O& o) { return o.SettingsABKey(); }, [](O& o, const std::string& text) { o.SetSettingsABKey(text); }});
  table.push_back(Integer("ABTest", "SettingsABValue", [](O& o) { return o.SettingsABValue(); },
                          [](O& o, int v) { o.SetSettingsABValue(v); }));
  table.push_back(Action("ABTest", "SetABStates", [](O& o) { o.SetABStates(); }));
  table.push_back(Action("Battle", "ShowBattleRewardItemCount", [](O& o) { o.ShowBattleRewardItemCount(); }));
  table.push_back(Action("Battle", "BattleTest", [](O& o) { o.BattleTest(); }));
  table.push_back(Number("Time", "TimeScaleDebug", [](O&) { return O::TimeScaleDebug(); },
                         [](O&, float v) { O::SetTimeScaleDebug(v); }, {1, 10}));
  // The nullptr setter makes this read-only, so its range is printed but never used to check a
  // value.
  table.push_back(Number("Time_BlankDummy", "TimeScaleDebugDummy", [](O&) { return O::TimeScaleDebugDummy(); }, nullptr,
                         {1, 10}));
  table.push_back(Number("Camera", "CameraRange", [](O&) { return O::CameraRange(); },
                         [](O&, float v) { O::SetCameraRange(v); }, {1, 100}));
  table.push_back(Integer("Level", "BeginTutorialLevel", [](O&) { return O::BeginTutorialLevel(); }, nullptr));
  table.push_back(Integer("Level", "SelectStage", [](O&) { return O::SelectStage(); }, [](O&, int v) { O::SetSelectStage(v); }));
  table.push_back(Action("Resources", "Add100Food", [](O& o) { o.Add100Food(); }));
  table.push_back(Action("Resources", "Add1000Food", [](O& o) { o.Add1000Food(); }));
  table.push_back(Integer("Resources", "BronzeCount", [](O&) { return O::BronzeCount(); }, [](O&, int v) { O::SetBronzeCount(v); }));
  table.push_back(Integer("Resources", "IronCount", [](O&) { return O::IronCount(); }, [](O&, int v) { O::SetIronCount(v); }));
  table.push_back(Integer("Resources", "DiamondCount", [](O&) { return O::DiamondCount(); },
                          [](O&, int v) { O::SetDiamondCount(v); }));
  table.push_back(Integer("Resources", "EmeraldCount", [](O&) { return O::EmeraldCount(); },
                          [](O&, int v) { O::SetEmeraldCount(v); }));
  table.push_back(Integer("Resources", "AmethystCount", [](O&) { return O::AmethystCount(); },
                          [](O&, int v) { O::SetAmethystCount(v); }));
  table.push_back(Switch("Resources", "AutoDequeueFood", [](O&) { return O::AutoDequeueFood(); },
                         [](O&, bool v) { O::SetAutoDequeueFood(v); }));
  table.push_back(Switch("AutoUnlock", "IsAutoPlayEgg", [](O&) { return O::IsAutoPlayEgg(); },
                         [](O&, bool v) { O::SetIsAutoPlayEgg(v); }));
  table.push_back(Switch("AutoUnlock", "IsAutoAllUnlockRoom", [](O&) { return O::IsAutoAllUnlockRoom(); },
                         [](O&, bool v) { O::SetIsAutoAllUnlockRoom(v); }));
  table.push_back(Switch("AutoUnlock", "IsAutoAllUnlockAnt", [](O&) { return O::IsAutoAllUnlockAnt(); },
                         [](O&, bool v) { O::SetIsAutoAllUnlockAnt(v); }));
  table.push_back(Action("AutoUnlock", "AutoUseEgg", [](O&) { O::AutoUseEgg(); }));
  table.push_back(Switch("GDPR", "HasUserConsent", [](O&) { return O::HasUserConsent(); }, nullptr));
  table.push_back(Action("Ads", "ShowMediationDebugger", [](O&) { O::ShowMediationDebugger(); }));
  table.push_back(Switch("Ads", "AmazonEnableTesting", [](O& o) { return o.AmazonEnableTesting(); },
                         [](O& o, bool v) { o.SetAmazonEnableTesting(v); }));
  table.push_back(Switch("Ads", "IsDontAds", [](O&) { return O::IsDontAds(); }, [](O&, bool v) { O::SetIsDontAds(v); }));
  table.push_back(Action("Ant", "FullPower", [](O&) { O::FullPower(); }));
  table.push_back(Switch("Debug", "UseAutoTapDebugger", [](O& o) { return o.UseAutoTapDebugger(); },
                         [](O& o, bool v) { o.SetUseAutoTapDebugger(v); }));
  return table;
}

std::string RangeText(const std::optional<Range>& range) {
  return range ? fmt::format("{:g} to {:g}", range->min, range->max) : std::string("-");
}

}  // namespace

// Returns nothing when the value may be written, or the action run, and otherwise the message that
// says why not.
std::optional<std::string> DebugOption::CheckValue(const std::optional<std::string>& value) const {
  if (kind == Kind::Action) {
    if (value) return fmt::format("{} is an action and takes no value", name);
    return std::nullopt;
  }
  // Tested before the missing value, so a read-only option gives this message with or without one.
  if (readOnly) return fmt::format("{} can only be read", name);
  if (!value) return fmt::format("{} needs a value ({}=VALUE)", name, name);
  switch (kind) {
    case Kind::Text:
      return std::nullopt;
    case Kind::Switch:
      if (!ParseBool(*value)) return fmt::format("{}: '{}' is not true or false", name, *value);
      return std::nullopt;
    case Kind::Integer:
    case Kind::Number: {
      std::optional<double> number;
      if (kind == Kind::Integer) {
        const std::optional<long long> whole = ParseInteger(*value);
        // ParseInteger works in long long, so 2147483648 parses but is turned away here, before a
        // write closure could narrow it to int.
        if (!whole || *whole < INT32_MIN || *whole > INT32_MAX) return fmt::format("{}: '{}' is not a whole number", name, *value);
        // A double holds any 32-bit integer exactly, so both kinds can share the range test below.
        number = static_cast<double>(*whole);
      } else {
        number = ParseNumber(*value);
        if (!number) return fmt::format("{}: '{}' is not a number", name, *value);
      }
      // Both ends are allowed. With the range 1 to 10, the values 1 and 10 pass and 10.5 is
      // refused.
      if (range && (*number < range->min || *number > range->max)) {
        return fmt::format("{}: {} is outside its range {}", name, *value, RangeText(range));
      }
      return std::nullopt;
    }
    // Actions have already returned above; the case keeps the switch complete over the kinds.
    case Kind::Action:
      break;
  }
  return std::nullopt;
}

const std::vector<DebugOption>& DebugOptionTable() {
  // Built on the first call and constant from then on, so the pointers FindDebugOption hands out
  // stay valid while the program runs.
  static const std::vector<DebugOption> table = MakeTable();
  return table;
}

// The name must match exactly, including case; null means there is no such option.
const DebugOption* FindDebugOption(std::string_view name) {
  for (const DebugOption& option : DebugOptionTable()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string_view KindName(DebugOption::Kind kind) {
  switch (kind) {
    case Kind::Text: return "Text";
    case Kind::Integer: return "Integer";
    case Kind::Number: return "Number";
    case Kind::Switch: return "Switch";
    case Kind::Action: return "Action";
  }
  return "?";
}

std::string FormatDebugOptionTable(DebugOptions& options) {
  // The widths are minimums that pad but do not cut. The same widths are repeated for the rows
  // below, so change both together to keep the columns aligned.
  std::string text = fmt::format("{:<16} {:<26} {:<20} {:<10} {}\n", "category", "option", "kind", "range", "value");
  for (const DebugOption& option : DebugOptionTable()) {
    const std::string kind = std::string(KindName(option.kind)) + (option.readOnly ? " (read-only)" : "");
    // Actions have nothing to read and show "-", as a missing range does.
    const std::string value = option.read ? option.read(options) : std::string("-");
    text += fmt::format("{:<16} {:<26} {:<20} {:<10} {}\n", option.category, option.name, kind, RangeText(option.range), value);
  }
  return text;
}
