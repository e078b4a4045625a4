/*
 * A debug console built from named commands, each a callback given a client descriptor and the
 * argument text. The commands are kept in _commands and dispatched by runCommand, which trims the
 * line and splits it at its first space or tab. Commands that read or change engine objects post
 * their work with onMainThread, so their reply is written later from the main thread; simpler ones
 * reply at once. log keeps a bounded list of debug lines while debugmsg is on, and
 * takeDebugStrings hands them over. upload decodes base64 and writes the result under the writable
 * path read at construction.
 */
#include "engine/base/Console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <utility>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Base64.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Loops because write may send only part of the text; an interrupted write (EINTR) is retried, and
// any other error or a zero-byte write ends the send silently.
void sendText(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the client went away; nobody is left to tell
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The format attribute lets the compiler check the arguments against argument 2. vsnprintf cuts
// text longer than kReplyBufferSize − 1 characters, and a formatting error or empty result sends
// nothing.
__attribute__((format(printf, 2, 3))) void reply(int fd, const char* format, ...) {
    char buffer[Console::kReplyBufferSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length > 0) sendText(fd, buffer);
}

// Engine objects are main-thread only: the work waits for the next tick.
void onMainThread(std::function<void()> work) {
    // When findInstance finds no Director the work is dropped, and any reply it would have sent
    // never comes.
    if (Director* director = Director::findInstance()) {
        director->getScheduler()->performFunctionInMainThread(std::move(work));
    }
}

// Example: " fps on " followed by a newline becomes "fps on"; text made only of whitespace becomes
// empty.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Reads exactly `count` finite numbers and nothing else.
bool parseNumbers(const std::string& text, float* out, int count) {
    // Example with count 2: "3 4" succeeds, "3" fails on the second read, and "3 4 5" fails
    // because "5" is left over. Trailing whitespace is allowed, since the final read then finds
    // nothing.
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    }
    std::string rest;
    return !(in >> rest);
}

// A plain file name: no directory part, nothing that climbs out of the
// writable directory.
bool isPlainFileName(const std::string& name) {
    // Rejects "a/b", "." and ".."; a name such as "..x" passes, since it has no slash. An embedded
    // NUL is refused as well.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

const char* onOff(bool value) {
    return value ? "on" : "off";
}

// One line per node, a "-" per level of depth; returns the number of nodes.
int describeTree(const Node* node, int depth, std::string& text) {
    // Example: a node at depth 2 adds "-- " followed by its description; the recursion goes as
    // deep as the tree.
    text.append(std::size_t(depth), '-');
    // Appended piece by piece: no temporaries, and GCC 12's -O3 no longer
    // reports a false -Wrestrict overlap in the chained string additions.
    text += ' ';
    text += node->getDescription();
    text += '\n';
    int count = 1;
    for (const Node* child : node->getChildren())
        count += describeTree(child, depth + 1, text);
    return count;
}

}  // namespace

// The writable path is read once here, and uploads keep using it even if FileUtils later reports
// another.
Console::Console() {
    addInspectionCommands();
    addControlCommands();
    _writablePath = FileUtils::getInstance()->getWritablePath();
}

Console::~Console() = default;

void Console::addCommand(const std::string& name, const std::string& help, Callback callback) {
    // emplace leaves an existing entry alone, so a name registered twice keeps its first command.
    _commands.emplace(name, Command{name, help, std::move(callback)});
}

void Console::log(const char* text) {
    // The relaxed flag check comes before the lock, so logging while debugmsg is off takes no
    // lock.
    if (!_sendDebugStrings.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    // Nobody may be reading: keep the newest lines only.
    if (_debugStrings.size() >= kMaxDebugStrings) _debugStrings.erase(_debugStrings.begin());
    _debugStrings.emplace_back(text);
}

bool Console::isSendingDebugStrings() const {
    return _sendDebugStrings.load(std::memory_order_relaxed);
}

std::vector<std::string> Console::takeDebugStrings() {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    // The list is swapped out under the lock, which leaves it empty for the next log calls.
    return std::exchange(_debugStrings, {});
}

bool Console::runCommand(int fd, const std::string& line) {
    // Example: "  fps   on " trims to "fps   on" and splits at index 3 into name "fps" and, after
    // a second trim, args "on". An empty line yields name "", which is reported as unknown.
    const std::string command = trim(line);
    const auto space = command.find_first_of(" \t");
    const std::string name = command.substr(0, space);
    const std::string args = space == std::string::npos ? std::string() : trim(command.substr(space));
    const auto found = _commands.find(name);
    if (found == _commands.end()) {
        reply(fd, "Unknown command '%s'. Type 'help' for options\n", name.c_str());
        return false;
    }
    found->second.callback(fd, args);
    // Only an unknown name returns false; a known command that rejects its arguments still makes
    // this return true.
    return true;
}

void Console::addInspectionCommands() {
    addCommand("allocator", "Display allocator diagnostics for all allocators",
               [](int fd, const std::string&) {
                   reply(fd, "Allocator diagnostics are not available in this build\n");
               });
    addCommand("config", "Print the Configuration object", [](int fd, const std::string&) {
        // The Configuration is read on the main thread, and fd is captured by value for that later
        // write.
        onMainThread([fd] { sendText(fd, Configuration::getInstance()->getInfo().getDescription()); });
    });
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
               [this](int fd, const std::string& args) {
                   // The atomic flag is set straight from the console's thread; any other
                   // argument, the empty one included, prints the current state.
                   if (args == "on" || args == "off") {
                       _sendDebugStrings = args == "on";
                   } else {
                       reply(fd, "Debug message is: %s\n", onOff(_sendDebugStrings));
                   }
               });
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               [](int fd, const std::string& args) {
                   // Only exactly "flush" or no argument is accepted; the listing is built on the
                   // main thread from the search paths, resolution order and full-path cache.
                   if (args == "flush") {
                       onMainThread([] { FileUtils::getInstance()->purgeCachedEntries(); });
                   } else if (args.empty()) {
                       onMainThread([fd] {
                           FileUtils* files = FileUtils::getInstance();
                           std::string text = "\nSearch Paths:\n";
                           for (const auto& path : files->getSearchPaths())
                               text += path + "\n";
                           text += "\nResolution Order:\n";
                           for (const auto& order : files->getSearchResolutionsOrder())
                               text += order + "\n";
                           text += "\nWriteble Path:\n" + files->getWritablePath() + "\n";
                           text += "\nFull Path Cache:\n";
                           for (const auto& [name, full] : files->getFullPathCache()) {
                               text += name + " -> " + full + "\n";
                           }
                           sendText(fd, text);
                       });
                   } else {
                       reply(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                             args.c_str());
                   }
               });
    addCommand("help", "Print this message", [this](int fd, const std::string&) {
        std::string text = "\nAvailable commands:\n";
        // The listing follows the iteration order of _commands.
        for (const auto& [name, command] : _commands)
            text += "\t" + name + "\t" + command.help + "\n";
        sendText(fd, text);
    });
    addCommand("scenegraph", "Print the scene graph", [](int fd, const std::string&) {
        onMainThread([fd] {
            // With no Director or no running scene the tree stays empty and the total stays 0; the
            // reply ends with a "> " prompt.
            std::string text;
            int total = 0;
            if (Director* director = Director::findInstance()) {
                if (Node* scene = director->getRunningScene()) total = describeTree(scene, 0, text);
            }
            text += StringUtils::format("Total Nodes: %d\n> ", total);
            sendText(fd, text);
        });
    });
    addCommand(
        "texture", "Flush or print the TextureCache info. Args: [flush | ] ",
        [](int fd, const std::string& args) {
            // Same argument rule as fileutils: "flush" or nothing, and both run on the main
            // thread.
            if (args == "flush") {
                onMainThread([] { Director::getInstance()->getTextureCache()->removeUnusedTextures(); });
            } else if (args.empty()) {
                onMainThread(
                    [fd] { sendText(fd, Director::getInstance()->getTextureCache()->dumpDebugInfo()); });
            } else {
                reply(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
            }
        });
    addCommand("version", "print version string ",
               [](int fd, const std::string&) { reply(fd, "%s\n", getEngineVersion()); });
}

void Console::addControlCommands() {
    // The descriptor belongs to whoever called runCommand; closing it is theirs.
    addCommand("exit", "Close connection to the console",
               [](int fd, const std::string&) { reply(fd, "Bye!\n"); });
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ", [](int fd, const std::string& args) {
        if (args == "on" || args == "off") {
            const bool on = args == "on";
            // Only the on or off value is captured; the Director is looked up again when the work
            // runs.
            onMainThread([on] { Director::getInstance()->setDisplayStats(on); });
        } else {
            const Director* director = Director::findInstance();
            // The query reads the Director directly, without waiting for the main thread; with no
            // Director it reports off.
            reply(fd, "FPS is: %s\n", onOff(director && director->isDisplayStats()));
        }
    });
    addCommand(
        "projection", "Change or print the current projection. Args: [2d | 3d]",
        [](int fd, const std::string& args) {
            if (args == "2d" || args == "3d") {
                const auto projection = args == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
                onMainThread([projection] { Director::getInstance()->setProjection(projection); });
            } else if (args.empty()) {
                // "unknown" remains only when there is no Director; CUSTOM can be reported here
                // but not set.
                const char* name = "unknown";
                if (const Director* director = Director::findInstance()) {
                    switch (director->getProjection()) {
                        case Director::Projection::_2D:
                            name = "2d";
                            break;
                        case Director::Projection::_3D:
                            name = "3d";
                            break;
                        case Director::Projection::CUSTOM:
                            name = "custom";
                            break;
                    }
                }
                reply(fd, "Current projection: %s\n", name);
            } else {
                reply(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
            }
        });
    addCommand("resolution",
               "Change or print the window resolution. Args: [width height resolution_policy | ]",
               [](int fd, const std::string& args) {
                   float values[3];
                   if (args.empty()) {
                       const Director* director = Director::findInstance();
                       const GLView* view = director ? director->getOpenGLView() : nullptr;
                       if (!view) {
                           reply(fd, "No GL view\n");
                           return;
                       }
                       const Size frame = view->getFrameSize();
                       const Size design = view->getDesignResolutionSize();
                       const Size visible = view->getVisibleSize();
                       reply(fd,
                             "Window size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n"
                             "Design resolution:\n\t%d x %d (points)\nVisible size:\n\t%d x %d (points)\n"
                             "Resolution policy: %d\n",
                             int(frame.width), int(frame.height), int(frame.width), int(frame.height),
                             int(design.width), int(design.height), int(visible.width), int(visible.height),
                             int(view->getResolutionPolicy()));
                   } else if (parseNumbers(args, values, 3) && values[0] > 0 && values[1] > 0 &&
                              values[2] >= 0 && values[2] <= float(ResolutionPolicy::None)) {
                       // The policy is the third number truncated toward zero, so "960 640 2.7"
                       // selects policy 2. The check above keeps it between 0 and
                       // ResolutionPolicy::None and requires both sizes to be above 0.
                       const auto policy = static_cast<ResolutionPolicy>(int(values[2]));
                       // [=] copies the values array into the closure, so the sizes outlive this
                       // callback.
                       onMainThread([=] {
                           if (GLView* view = Director::getInstance()->getOpenGLView()) {
                               view->setDesignResolutionSize(values[0], values[1], policy);
                           }
                       });
                   } else {
                       reply(fd, "Usage: resolution [width height resolution_policy]\n");
                   }
               });
    addCommand("director", "director commands, type -h or [director help] to list supported directives",
               [](int fd, const std::string& args) {
                   // Built once on first use; the argument must equal a key exactly, so "pause
                   // now" is unknown.
                   static const std::map<std::string, void (*)(Director*)> directives = {
                       {"pause", [](Director* d) { d->pause(); }},
                       {"resume", [](Director* d) { d->resume(); }},
                       {"stop", [](Director* d) { d->stopAnimation(); }},
                       {"start", [](Director* d) { d->startAnimation(); }},
                       {"end", [](Director* d) { d->end(); }},
                   };
                   const auto found = directives.find(args);
                   if (found != directives.end()) {
                       auto directive = found->second;
                       onMainThread([directive] { directive(Director::getInstance()); });
                   } else if (args == "help" || args == "-h") {
                       sendText(fd,
                                "available director directives:\n"
                                "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce "
                                "CPU consumption\n"
                                "\tend, exit this app\n"
                                "\tresume, resume all scheduled timers\n"
                                "\tstop, stop the animation (nothing drawn, nothing scheduled)\n"
                                "\tstart, restart the animation\n");
                   } else {
                       reply(fd, "Unknown director directive '%s'. Type 'director help'\n", args.c_str());
                   }
               });
    addCommand("touch",
               "simulate touch event via console, type -h or [touch help] to list supported directives",
               [this](int fd, const std::string& args) { commandTouch(fd, args); });
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               [this](int fd, const std::string& args) { commandUpload(fd, args); });
}

void Console::commandTouch(int fd, const std::string& args) {
    // The directive ends at the first space; tap takes exactly two numbers and swipe exactly four,
    // and anything else falls through to the unknown reply.
    const auto space = args.find(' ');
    const std::string directive = args.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : args.substr(space + 1);
    float points[4];
    if (directive == "tap" && parseNumbers(rest, points, 2)) {
        // Each gesture takes a fresh id, so two gestures queued before the same tick are not
        // reported as one touch.
        const std::intptr_t id = _touchId++;
        onMainThread([id, x = points[0], y = points[1]] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (!view) return;
            // Begin and end at one point within the same tick make a tap with no move.
            view->handleTouchesBegin(1, &id, &x, &y);
            view->handleTouchesEnd(1, &id, &x, &y);
        });
    } else if (directive == "swipe" && parseNumbers(rest, points, 4)) {
        const std::intptr_t id = _touchId++;
        onMainThread([id, x0 = points[0], y0 = points[1], x1 = points[2], y1 = points[3]] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (!view) return;
            // One move every 10 pixels, as a finger's path would report.
            constexpr float kStep = 10.0f;
            // Example: (0, 0) to (30, 40) is 50 pixels, so 5 steps, with moves at (6, 8), (12, 16)
            // and so on to (30, 40). A swipe under 20 pixels still gets one move, to the end
            // point.
            const int steps = std::max(1, int(std::hypot(x1 - x0, y1 - y0) / kStep));
            float x = x0, y = y0;
            view->handleTouchesBegin(1, &id, &x, &y);
            for (int i = 1; i <= steps; ++i) {
                x = x0 + (x1 - x0) * float(i) / float(steps);
                y = y0 + (y1 - y0) * float(i) / float(steps);
                view->handleTouchesMove(1, &id, &x, &y);
            }
            // End is reported at the position the last move reached.
            view->handleTouchesEnd(1, &id, &x, &y);
        });
    } else if (directive == "help" || directive == "-h") {
        sendText(fd,
                 "available touch directives:\n"
                 "\ttap x y: simulate a tap at (x, y) in pixels\n"
                 "\tswipe x1 y1 x2 y2: simulate a swipe from (x1, y1) to (x2, y2) in pixels\n");
    } else {
        reply(fd, "Unknown touch directive '%s'. Type 'touch help'\n", args.c_str());
    }
}

void Console::commandUpload(int fd, const std::string& args) {
    const auto space = args.find(' ');
    // The file name is everything before the first space, and the data is everything after it,
    // trimmed.
    const std::string name = args.substr(0, space);
    const std::string encoded = space == std::string::npos ? std::string() : trim(args.substr(space + 1));
    if (!isPlainFileName(name) || encoded.empty()) {
        reply(fd, "Upload needs a plain file name (no directories) and base64 data\n");
        return;
    }
    std::unique_ptr<unsigned char[]> bytes;
    const std::size_t size =
        base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size(), bytes);
    // Tested on the buffer, not the size: data with no alphabet symbols decodes to 0 bytes with a
    // buffer, and an empty file is then written.
    if (!bytes) {
        reply(fd, "Upload failed: the data is not valid base64\n");
        return;
    }
    // The name was checked to hold no slash, so the file lands directly under the writable path.
    const std::string path = _writablePath + name;
    if (!writeFileAtomically(path, bytes.get(), size)) {
        reply(fd, "Upload failed: cannot write %s\n", path.c_str());
        return;
    }
    // %zu matches the std::size_t count of decoded bytes written.
    reply(fd, "Uploaded %s (%zu bytes)\n", name.c_str(), size);
}

}  // namespace engine
