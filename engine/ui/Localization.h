#pragma once
// Localized strings. Each engine has one string database, read on first use from the resource
// "Localization" (content/resources/Localization.json) when it exists:
//
//   {"defaultLanguage": "en",
//    "tables": {"UI": {"Upgrade.Title": {"en": "Upgrade", "ja": "強化"},
//                      "Reward.Count": {"en": "{0} x {1}"}}}}
//
// A text missing in the current language falls back to the default language, then to the key
// itself (logged once as a warning). Changing the language (or loading other tables) tells every
// LocalizedString stream.

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/flow/Reactive.h"

namespace engine::ui {

class Localization {
 public:
  static constexpr const char* DefaultResource = "Localization";

  Localization();
  // The current engine's.
  static Localization& Current();

  // Replaces the tables with those of content/resources/<name>.json; throws ContentError naming
  // the file when it is missing or broken, and then keeps the old tables.
  void Load(const std::string& resourceName);
  // The same from text (tools, tests).
  void LoadText(std::string_view json, const std::string& label);

  // The default language until one is chosen.
  const std::string& language() const { return language_; }
  // Notifies when the language differs from the current one.
  void SetLanguage(std::string language);
  const std::string& defaultLanguage() const { return defaultLanguage_; }
  // Every language some text is given in, sorted.
  std::vector<std::string> languages() const;

  bool HasString(const std::string& table, const std::string& key) const;
  std::string GetString(const std::string& table, const std::string& key) const;

  // A value each time the strings may have changed (a new language or new tables).
  Observable<Unit> Changed() const { return changed_.AsObservable(); }

 private:
  void LoadJson(const Json& root, const std::string& label);

  using Texts = std::unordered_map<std::string, std::string>;  // language -> text
  using Table = std::unordered_map<std::string, Texts>;        // key -> texts
  std::unordered_map<std::string, Table> tables_;
  std::string defaultLanguage_ = "en";
  std::string language_ = "en";
  bool languageChosen_ = false;  // until SetLanguage, the language follows the default one
  Subject<Unit> changed_;
  mutable std::set<std::tuple<std::string, std::string, std::string>> reportedMissing_;
};

// A designer field naming one string of a table.
struct LocalizedString {
  std::string table;
  std::string key;

  void Fields(FieldVisitor& f) {
    f("table", table);
    f("key", key);
  }
  bool IsEmpty() const { return key.empty(); }

  std::string GetLocalizedString() const;
  // With "{0}", "{1}", ... replaced by the arguments; other braces stay as they are.
  std::string GetLocalizedString(const std::vector<std::string>& arguments) const;
  // The text at once, then again after every change of language or tables.
  Observable<std::string> OnStringChanged() const;
};

}  // namespace engine::ui
