// The pseudo-console layer: a terminal device with a shell on its child side. The
// session manager sees only these interfaces; each operating system implements them
// (POSIX pseudo-terminals here). Failures carry this layer's own texts: starting and
// resizing fail as Terminal errors, input as Io errors with the system's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace tevra::platform {

// What to run on the child side.
// No lookup happens here: `program` is the file executed.
struct ChildCommand {
    std::string program;                 // the file run; a relative path counts from the host's current folder
    std::vector<std::string> args;       // after the program name, in order
    std::vector<std::string> environment;  // "NAME=value" texts, the child's whole environment
    std::optional<std::string> cwd;      // working folder; none: the host's current folder
    std::string name = {};               // argv[0] and the name in failure texts; empty: `program`
};

// The output stream of the terminal, read by exactly one thread.
class OutputReader {
public:
    virtual ~OutputReader() = default;
    // One blocking read of up to buffer.size() bytes. 0 means the stream has ended: every
    // child side has been closed, or the console was closed and what was left is read.
    virtual Result<std::size_t> read(std::span<char> buffer) = 0;
};

// The input stream: what is written reaches the child as typed input.
class InputWriter {
public:
    virtual ~InputWriter() = default;
    // Writes every byte, waiting for room; gives up when the console is closed meanwhile.
    virtual Status write_all(std::string_view bytes) = 0;
    virtual Status flush() = 0;
};

// Ends the child process. A child ended this way reports exit code 1.
class Terminator {
public:
    virtual ~Terminator() = default;
    virtual Status terminate() = 0;
};

// The started child.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;  // never waits
    virtual std::optional<std::uint32_t> pid() const = 0;
    // A handle that can end this child from any thread, also while wait() blocks.
    virtual std::unique_ptr<Terminator> terminator() = 0;
    // Blocks until the child has ended and returns its exit code; none when waiting failed.
    // A child ended by its Terminator gives 1; one killed by another signal, 128 + signal.
    virtual std::optional<std::uint32_t> wait() = 0;
};

class PseudoConsole {
public:
    // Closing the console lets its output stream end once the remaining output is read
    // (also when a grandchild still holds the child side), and makes blocked writers give up.
    virtual ~PseudoConsole() = default;

    // Sizes below 1 are raised to 1.
    virtual Status resize(std::uint16_t cols, std::uint16_t rows) = 0;
    // Own handles on the two streams; each stays usable after the console is closed.
    virtual Result<std::unique_ptr<OutputReader>> output_reader() = 0;
    virtual Result<std::unique_ptr<InputWriter>> input_writer() = 0;
    // Starts the child on the console (once) and releases the host's hold on the child
    // side. A program that cannot be executed is a failure here, never a child that ends
    // at once.
    virtual Result<std::unique_ptr<ChildProcess>> start(const ChildCommand& command) = 0;
};

// Opens a console of cols x rows (each raised to at least 1).
Result<std::unique_ptr<PseudoConsole>> open_pseudo_console(std::uint16_t cols, std::uint16_t rows);

}  // namespace tevra::platform
