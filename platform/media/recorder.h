#pragma once
// The latest media calls as lines of text, in order, so tests can assert what
// the client asked of animation, sound and video. Only the latest lines are
// kept, so a client that plays for hours holds no more than a tests' worth.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Media {

class Recorder {
public:
    // Enough for any one step a test looks at; older lines drop off.
    static constexpr std::size_t Kept = 1024;

    static Recorder& Instance();
    void Record(std::string line) {
        if (calls_.size() == Kept) calls_.pop_front();
        calls_.push_back(std::move(line));
    }
    std::vector<std::string> Calls() const { return {calls_.begin(), calls_.end()}; }
    bool Contains(std::string_view line) const;
    std::size_t Count(std::string_view line) const;
    void Clear() { calls_.clear(); }

private:
    std::deque<std::string> calls_;
};

}  // namespace Media
