#pragma once
// A sound, named in content: resources/<name>.json holds
//   {"asset": "AudioClip", "fields": {"length": 1.25, "file": "sounds/dig.ogg"}}
// Headless, only its length matters; the window front end will play `file`.

#include <string>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"

namespace engine {

class AudioClip : public Asset {
  ENGINE_ASSET(AudioClip)
 public:
  float length = 0;  // seconds at pitch 1
  std::string file;  // the sound data, relative to the content folder

  void Fields(FieldVisitor& f) override {
    f("length", length);
    f("file", file);
    if (f.IsReading() && length < 0) f.readContext()->Fail("an audio clip cannot have a negative length");
  }
};

}  // namespace engine
