#pragma once
// Every media call as a line of text, in order, so tests can assert what the
// client asked of animation, sound and video.

#include <string>
#include <string_view>
#include <vector>

namespace Media {

class Recorder {
public:
    static Recorder& Instance();
    void Record(std::string line) { calls_.push_back(std::move(line)); }
    const std::vector<std::string>& Calls() const { return calls_; }
    bool Contains(std::string_view line) const;
    std::size_t Count(std::string_view line) const;
    void Clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

}  // namespace Media
