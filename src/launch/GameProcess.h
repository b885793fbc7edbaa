#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "common/Result.h"
#include "launch/GameContext.h"
#include "launch/GameEnd.h"
#include "launch/LaunchLog.h"
#include "launch/LaunchState.h"
#include "platform/Process.h"

namespace tavrin {

// Longest line the output reader hands on in one piece; longer runs without a line end are
// delivered in pieces of this size.
inline constexpr std::size_t kMaxOutputLineBytes = 1024u * 1024u;

// Reads one game's output on a thread of its own until the game and everything holding its
// output pipe have ended. Output is cut into lines at LF (a CR before the LF is dropped; a
// last line without a line end is delivered at the end; a run of kMaxOutputLineBytes without
// a line end is delivered as a line of its own); every line goes once and in order
// to the active output callback, and, while the shared log name is set, into the launch log
// at <game directory>/<log name>.log, lines that arrive together in one insertion.
//
// Created by GameProcess::ReadOutput. Threads: StopLogging, WaitUntilDone and Done may be
// called from any thread.
class OutputReader {
  public:
    ~OutputReader();  // flushes pending log lines, stops reading and joins the thread
    OutputReader(const OutputReader&) = delete;
    OutputReader& operator=(const OutputReader&) = delete;

    // From now on the output is read and discarded: the game never blocks on a full pipe,
    // but nothing more reaches the log or the callback. Lines read before the call are
    // written to the log first. When this returns, no callback of this reader is running.
    void StopLogging();

    // True once the whole output has been read and delivered (the game has closed its end).
    bool Done() const;
    // Waits until Done or until `timeout` has passed; returns Done().
    bool WaitUntilDone(std::chrono::milliseconds timeout);

    // The error that ended reading early, if any (the log's own write errors are not kept:
    // the player never hears of them).
    std::optional<Error> ReadError() const;

    // This reader's game in the shared state's output ring.
    std::uint64_t OutputGame() const { return m_outputGame; }

  private:
    friend class GameProcess;
    friend class GameWatch;
    OutputReader(std::shared_ptr<Process> process, LaunchState& state, GameContext context,
                 std::size_t chunkSize);
    void Run();
    void Deliver(std::vector<std::string> lines);
    void FinishLocked();

    std::shared_ptr<Process> m_process;
    LaunchState& m_state;
    GameContext m_context;
    std::size_t m_chunkSize;
    std::shared_ptr<const SecretMask> m_mask;
    std::uint64_t m_outputGame = 0;
    std::string m_logPath;  // the launch log when the reader was made, or empty
    Wakeup m_wakeup;        // tells the thread to stop at once

    // Held while lines are delivered; StopLogging takes it, so after it returns no
    // delivery is under way.
    mutable std::mutex m_deliveryMutex;
    bool m_logging = true;
    LaunchLogBatch m_batch;

    mutable std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    std::optional<Error> m_readError;

    std::thread m_thread;
};

// Learns how one started game ended. Made by GameProcess::WatchLatest; keeps the game's
// process object (never its reader) alive, so it may outlive later launches.
//
// Threads: WaitForEnd may be called from any thread, also while the launching thread starts
// further games. The LaunchState the game's reader used must outlive the call.
class GameWatch {
  public:
    // Blocks until the game has ended and its output has been read (or a short grace has
    // passed), then tells how it ended: status, run time, a crash report written during the
    // run, the last output lines and the launch log. Nothing when `stop` is requested first
    // or the game was reaped behind the launcher's back.
    std::optional<GameEnd> WaitForEnd(std::stop_token stop = {}) const;

    int ProcessId() const;

  private:
    friend class GameProcess;
    std::shared_ptr<Process> m_process;
    std::weak_ptr<OutputReader> m_reader;
    LaunchState* m_state = nullptr;
    std::uint64_t m_outputGame = 0;
    std::string m_launchLog;
    std::string m_gameDirectory;
    std::vector<std::string> m_reportsBefore;
    std::chrono::steady_clock::time_point m_started{};
};

// The game process of the launcher: one object, reused by every launch. Each Start makes a
// new process with new pipes; the handles of earlier launches are released once their
// output has ended, so launches leak no descriptors. A game started earlier keeps running
// and its reader keeps draining its output (discarding it once a later launch stopped it).
//
// Threads: Start, ReadOutput, ProcessId, Wait and Kill are called from the launching
// thread (the user-interface thread or the command-line front end).
class GameProcess {
  public:
    GameProcess() = default;
    ~GameProcess();  // stops every reader (games keep running) and joins their threads
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts `argv` (argv[0] the program's path, made absolute against the launcher's current
    // directory) in `workingDirectory`. Returns the new process id. On failure the previous
    // process stays the latest one and ProcessId keeps reporting it.
    Result<int> Start(const std::vector<std::string>& argv, const std::string& workingDirectory);

    // Process id of the latest successful start, 0 before any.
    int ProcessId() const { return m_processId; }

    // Starts reading the latest started process's output on a new thread and returns the
    // reader (null when no process was ever started, or the latest already has a reader).
    // `state` gives the log name and the callback each time lines arrive and must outlive
    // this object; `context` gives the log's directory.
    std::shared_ptr<OutputReader> ReadOutput(LaunchState& state, const GameContext& context,
                                             std::size_t chunkSize);

    // Waits until the latest started game has ended and its output has been delivered, and
    // returns its exit status (128 + signal number after a signal).
    Result<int> Wait();

    // The latest game's exit status when it has ended, without waiting.
    std::optional<int> ExitStatus();

    // Ends the latest started game at once.
    void Kill();

    // A watch over the latest started game (null before any start). The crash reports
    // present in <working directory>/crash-reports were listed just before that start.
    std::shared_ptr<const GameWatch> WatchLatest() const;

  private:
    void ReleaseFinishedReaders();

    int m_processId = 0;
    std::string m_latestDirectory;
    std::vector<std::string> m_latestReportsBefore;
    std::chrono::steady_clock::time_point m_latestStarted{};
    std::shared_ptr<Process> m_latest;
    std::shared_ptr<OutputReader> m_latestReader;
    std::vector<std::shared_ptr<OutputReader>> m_readers;  // readers whose output may still run
};

}  // namespace tavrin
