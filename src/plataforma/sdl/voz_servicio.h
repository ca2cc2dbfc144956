// The desktop's speech service (speech-dispatcher), reached through its
// client library, loaded when the voice comes on and let go when it goes
// off, so that a player who never turns it on never pays for it. Nothing
// here waits on the game's thread: connecting and speaking happen on one of
// their own.
#pragma once

#include <memory>
#include <string>

namespace plataforma {

class VozDelServicio {
  public:
    // Starts connecting. Where no service answers within 3 seconds (or the
    // library is missing), one line on standard error says so, and what is
    // said meanwhile is let go.
    VozDelServicio();
    // Closes and unloads on the speaking thread; returns at once.
    ~VozDelServicio();
    VozDelServicio(const VozDelServicio&) = delete;
    VozDelServicio& operator=(const VozDelServicio&) = delete;

    // A message, in Spanish. An urgent one (the end, bomb mode) is queued
    // after what is being said; any other interrupts the last that was not.
    void di(const std::string& texto, bool urgente);

    struct Estado;

  private:
    std::shared_ptr<Estado> estado_;
};

} // namespace plataforma
