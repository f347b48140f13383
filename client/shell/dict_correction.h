#pragma once
// The fixed captions of the client in its language. Pending: placing the
// captions in the views, the chat hint, DictGetter and ParseDict come with
// the localisation helpers.

#include <string>

class DictCorrection {
public:
    // The text of the first entry with that key, English for "en" and
    // Russian for any other language; the key itself when the texts lack
    // it or are not loaded yet (it is asked every frame, so it never fails).
    static std::string GetStr(const std::string& key);
};
