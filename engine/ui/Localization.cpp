/*
 * Parses string tables from JSON and answers lookups in the current language. Both ways of loading
 * end in LoadJson, which swaps in the new tables and then signals changed_; SetLanguage signals
 * the same subject. A LocalizedString holds just a table and a key and asks
 * Localization::Current() on each call, so its streams look the text up again at every signal.
 */
#include "engine/ui/Localization.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/Content.h"
#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/content/Resources.h"

namespace engine::ui {

Localization::Localization() {
  Resources& resources = Engine::Current().resources();
  // Without the resource there are no tables and lookups return their keys; the check keeps Load
  // from throwing.
  if (resources.Exists(DefaultResource)) Load(DefaultResource);
}

Localization& Localization::Current() { return Engine::Current().Statics<Localization>(); }

void Localization::Load(const std::string& resourceName) {
  Resources& resources = Engine::Current().resources();
  const std::string label = "resources/" + resourceName + ".json";
  if (!resources.Exists(resourceName)) throw ContentError(label + ": file not found");
  const auto file = SceneFile::Read(resources.root() / "resources" / (resourceName + ".json"), label);
  LoadJson(file->json(), label);
}

void Localization::LoadText(std::string_view json, const std::string& label) {
  LoadJson(SceneFile::FromText(json, label)->json(), label);
}

void Localization::LoadJson(const Json& root, const std::string& label) {
  auto fail = [&](const std::string& what) { throw ContentError(label + ": " + what); };

  // Parsing fills locals first. Each failure throws before the members are assigned, so a broken
  // file leaves tables and language as they were and notifies nobody. A file without
  // defaultLanguage gets "en".
  std::string defaultLanguage = "en";
  std::unordered_map<std::string, Table> tables;
  for (const auto& [name, value] : root.items()) {
    if (name == "defaultLanguage") {
      if (!value.is_string()) fail("'defaultLanguage' must be a text");
      defaultLanguage = value.get<std::string>();
    } else if (name == "tables") {
      if (!value.is_object()) fail("'tables' must be a record of tables");
      for (const auto& [tableName, entries] : value.items()) {
        if (!entries.is_object()) fail("table '" + tableName + "' must be a record of keys");
        Table& table = tables[tableName];
        for (const auto& [key, texts] : entries.items()) {
          if (!texts.is_object()) fail("'" + tableName + "/" + key + "' must be a record of language -> text");
          for (const auto& [lang, text] : texts.items()) {
            if (!text.is_string()) fail("'" + tableName + "/" + key + "/" + lang + "' must be a text");
            table[key][lang] = text.get<std::string>();
          }
        }
      }
    } else {
      fail("unknown key '" + name + "'");
    }
  }
  tables_ = std::move(tables);
  defaultLanguage_ = defaultLanguage;
  // A language chosen through SetLanguage survives a load, even when the new tables have no text
  // in it.
  if (!languageChosen_) language_ = defaultLanguage_;
  // New tables start afresh: a key still missing in them is logged once more.
  reportedMissing_.clear();
  // Last, so that an observer looking strings up while notified finds the new tables and language.
  changed_.OnNext(Unit{});
}

void Localization::SetLanguage(std::string language) {
  // Set before the early return: choosing the language already in use still pins it against a
  // later load with another default.
  languageChosen_ = true;
  if (language == language_) return;
  language_ = std::move(language);
  changed_.OnNext(Unit{});
}

std::vector<std::string> Localization::languages() const {
  std::set<std::string> found;
  for (const auto& [tableName, table] : tables_) {
    for (const auto& [key, texts] : table) {
      for (const auto& [lang, text] : texts) found.insert(lang);
    }
  }
  return {found.begin(), found.end()};
}

// True even when the key has no text in the current or default language, where GetString still
// returns the key.
bool Localization::HasString(const std::string& table, const std::string& key) const {
  const auto t = tables_.find(table);
  return t != tables_.end() && t->second.count(key) > 0;
}

std::string Localization::GetString(const std::string& table, const std::string& key) const {
  if (const auto t = tables_.find(table); t != tables_.end()) {
    if (const auto k = t->second.find(key); k != t->second.end()) {
      if (const auto text = k->second.find(language_); text != k->second.end()) return text->second;
      if (const auto text = k->second.find(defaultLanguage_); text != k->second.end()) return text->second;
    }
  }
  // emplace reports true for a new table, key and language triple, so repeated lookups log once,
  // and again after a switch to another language.
  if (reportedMissing_.emplace(table, key, language_).second) {
    Log::WarningF("No localized text for '{}' in table '{}' ({})", key, table, language_);
  }
  return key;
}

std::string LocalizedString::GetLocalizedString() const { return Localization::Current().GetString(table, key); }

std::string LocalizedString::GetLocalizedString(const std::vector<std::string>& arguments) const {
  const std::string format = GetLocalizedString();
  std::string out;
  out.reserve(format.size());
  // Inserted arguments are not scanned again. With the arguments "3" and "Gem", "{0} x {1}"
  // becomes "3 x Gem", while "{2}" has no argument and is copied as written.
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const std::size_t close = format.find('}', i + 1);
      // Rules out "{}": all_of accepts an empty range, and stoi would then throw.
      if (close != std::string::npos && close > i + 1) {
        const std::string_view digits(format.data() + i + 1, close - i - 1);
        // At most five digits, so the largest index is 99999 and stoi cannot overflow.
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) && digits.size() < 6) {
          const std::size_t index = static_cast<std::size_t>(std::stoi(std::string(digits)));
          if (index < arguments.size()) {
            out += arguments[index];
            i = close;
            continue;
          }
        }
      }
    }
    out += format[i];
  }
  return out;
}

Observable<std::string> LocalizedString::OnStringChanged() const {
  // The callbacks run after this call returns, so they hold a copy and don't depend on this
  // object's lifetime.
  const LocalizedString self = *this;
  return Observable<std::string>([self](Observer<std::string> observer) -> Subscription {
    if (observer.onNext) observer.onNext(self.GetLocalizedString());
    return Localization::Current().Changed().Subscribe(Observer<Unit>{
        [self, onNext = observer.onNext](const Unit&) {
          if (onNext) onNext(self.GetLocalizedString());
        },
        observer.onCompleted});
  });
}

}  // namespace engine::ui
