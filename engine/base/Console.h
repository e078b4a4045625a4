// The engine's debugging console: a table of named commands (inspect the
// configuration, the file lookup and the scene graph; drive the Director;
// simulate touches; drop a file into the writable directory) and the
// forwarding of logged lines.
//
// The program opens no socket, so no client ever reaches the console over a
// network; a command line is run through `runCommand` with the descriptor its
// replies go to. Work on engine objects is handed to the main thread through
// the Scheduler.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Console : public Ref {
public:
    using Callback = std::function<void(int fd, const std::string& args)>;

    struct Command {
        std::string name;
        std::string help;
        Callback callback;
    };

    Console();
    ~Console() override;

    // Queues a copy of a logged line while forwarding is on ("debugmsg on"),
    // keeping the newest kMaxDebugStrings. Any thread.
    void log(const char* text);
    bool isSendingDebugStrings() const;
    // Hands over the queued lines and empties the queue. Any thread.
    std::vector<std::string> takeDebugStrings();

    const std::map<std::string, Command>& getCommands() const { return _commands; }

    // Runs "name args..." as if a client had typed it; replies go to `fd`,
    // which stays the caller's to close. An unknown name is answered with a
    // hint and returns false.
    bool runCommand(int fd, const std::string& line);

    // The largest reply one command sends.
    static constexpr std::size_t kReplyBufferSize = 16 * 1024;
    static constexpr std::size_t kMaxDebugStrings = 1000;

private:
    void addCommand(const std::string& name, const std::string& help, Callback callback);
    void addInspectionCommands();
    void addControlCommands();
    void commandUpload(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);

    std::map<std::string, Command> _commands;
    std::atomic<bool> _sendDebugStrings{false};
    mutable std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
    // Simulated fingers count up from far above the platform's own ids.
    std::intptr_t _touchId = 0x40000000;
    std::string _writablePath;
};

}  // namespace engine
