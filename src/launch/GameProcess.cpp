#include "launch/GameProcess.h"

#include "platform/FileCalls.h"

#include "platform/SystemText.h"

#include <filesystem>
#include <utility>

namespace tavrin {

namespace {

// How long Wait gives the reader, after the game has ended, to see the end of the output.
// A process the game started in the background may still hold the pipe; then Wait returns
// without it and the reader keeps draining.
constexpr std::chrono::milliseconds kOutputGrace(2000);

}  // namespace

OutputReader::OutputReader(std::shared_ptr<Process> process, LaunchState& state,
                           GameContext context, std::size_t chunkSize)
    : m_process(std::move(process)),
      m_state(state),
      m_context(std::move(context)),
      m_chunkSize(chunkSize == 0 ? 256 : chunkSize),
      m_mask(m_state.Secrets()),
      m_outputGame(m_state.Output().BeginGame()) {
    if (const std::string logName = m_state.LogName(); !logName.empty()) {
        m_logPath = m_context.LaunchLogPath(logName);
    }
    m_thread = std::thread([this] { Run(); });
}

OutputReader::~OutputReader() {
    m_wakeup.Signal();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void OutputReader::StopLogging() {
    std::lock_guard lock(m_deliveryMutex);
    if (m_logging) {
        [[maybe_unused]] Result<void> written = m_batch.Flush();
        m_logging = false;
    }
}

bool OutputReader::Done() const {
    std::lock_guard lock(m_doneMutex);
    return m_done;
}

bool OutputReader::WaitUntilDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_doneMutex);
    return m_doneChanged.wait_for(lock, timeout, [this] { return m_done; });
}

std::optional<Error> OutputReader::ReadError() const {
    std::lock_guard lock(m_doneMutex);
    return m_readError;
}

void OutputReader::Deliver(std::vector<std::string> lines) {
    std::lock_guard lock(m_deliveryMutex);
    if (!m_logging) {
        return;
    }
    // Secrets go before anything sees the lines: log, ring and callback get the same text.
    // A line in the system's own code page (Java on Windows) is read as such first.
    for (std::string& line : lines) {
        GameOutputToUtf8(line);
    }
    if (!m_mask->Empty()) {
        for (std::string& line : lines) {
            line = m_mask->Apply(line);
        }
    }
    m_state.Output().Append(m_outputGame, lines);
    auto now = std::chrono::steady_clock::now();
    std::string logName = m_state.LogName();
    if (!logName.empty() && !lines.empty()) {
        // A log the player cannot have is simply not written.
        [[maybe_unused]] Result<void> added =
            m_batch.Add(lines, m_context.LaunchLogPath(logName), now);
    }
    if (m_batch.Due(now)) {
        [[maybe_unused]] Result<void> written = m_batch.Flush();
    }
    if (auto callback = m_state.Callback(); callback && *callback) {
        for (const auto& line : lines) {
            (*callback)(line);
        }
    }
}

void OutputReader::Run() {
    std::vector<char> chunk(m_chunkSize);
    std::string partial;  // the start of a line whose end has not arrived yet
    bool endOfOutput = false;
    for (;;) {
        std::optional<std::chrono::milliseconds> timeout;
        {
            std::lock_guard lock(m_deliveryMutex);
            if (!m_batch.Empty()) {
                timeout = std::chrono::duration_cast<std::chrono::milliseconds>(
                              m_batch.Deadline() - std::chrono::steady_clock::now()) +
                          std::chrono::milliseconds(1);
            }
        }
        auto outcome = m_process->WaitForOutput(m_wakeup, timeout);
        if (outcome == Process::WaitOutcome::Woken) {
            break;
        }
        if (outcome == Process::WaitOutcome::TimedOut) {
            Deliver({});
            continue;
        }
        auto got = m_process->ReadSome(chunk.data(), chunk.size());
        if (!got) {
            std::lock_guard lock(m_doneMutex);
            m_readError = got.GetError();
            break;
        }
        if (got.Value() == 0) {
            endOfOutput = true;
            break;
        }
        // Only the new bytes can hold a line end: searching the whole pending line again
        // would make a game that never ends a line cost time quadratic in its output.
        std::size_t searchFrom = partial.size();
        partial.append(chunk.data(), got.Value());
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = partial.find('\n', searchFrom)) != std::string::npos;
             start = end + 1, searchFrom = start) {
            std::size_t length = end - start;
            if (length > 0 && partial[end - 1] == '\r') {
                --length;
            }
            lines.emplace_back(partial, start, length);
        }
        partial.erase(0, start);
        // A line without an end in sight goes out in pieces, so memory and the log stay
        // bounded whatever the game prints.
        while (partial.size() >= kMaxOutputLineBytes) {
            lines.emplace_back(partial, 0, kMaxOutputLineBytes);
            partial.erase(0, kMaxOutputLineBytes);
        }
        if (!lines.empty()) {
            Deliver(std::move(lines));
        }
    }
    if (endOfOutput && !partial.empty()) {
        if (partial.back() == '\r') {
            partial.pop_back();
        }
        Deliver({partial});
    }
    {
        std::lock_guard lock(m_deliveryMutex);
        [[maybe_unused]] Result<void> written = m_batch.Flush();
    }
    {
        std::lock_guard lock(m_doneMutex);
        m_done = true;
    }
    m_doneChanged.notify_all();
    if (endOfOutput) {
        // Reap the game as soon as it has ended, so no finished game lingers in the process
        // table (the window retitling looks for running Java processes there).
        m_process->WaitUntilExit(m_wakeup);
    }
}

GameProcess::~GameProcess() {
    // Each reader's destructor stops and joins its thread; the games keep running.
    m_latestReader.reset();
    m_readers.clear();
}

void GameProcess::ReleaseFinishedReaders() {
    std::erase_if(m_readers, [this](const std::shared_ptr<OutputReader>& reader) {
        return reader != m_latestReader && reader->Done() &&
               reader->m_process->TryExitStatus().has_value();
    });
}

Result<int> GameProcess::Start(const std::vector<std::string>& argv,
                               const std::string& workingDirectory) {
    ReleaseFinishedReaders();
    if (argv.empty()) {
        return MakeError("no program to start");
    }
    std::vector<std::string> args = argv;
    // The child changes into the working directory before it starts the program, so a
    // relative program path would otherwise be looked up from there.
    std::error_code error;
    std::filesystem::path program = std::filesystem::absolute(FilesystemPath(args[0]), error);
    if (!error) {
        args[0] = Utf8PathText(program);
    }
    // Listed before the start, so any report found later was written by this game.
    std::vector<std::string> reportsBefore = ListCrashReports(workingDirectory);
    auto started = Process::Start(args, workingDirectory);
    if (!started) {
        return started.GetError();
    }
    m_latestStarted = std::chrono::steady_clock::now();
    m_latestDirectory = workingDirectory;
    m_latestReportsBefore = std::move(reportsBefore);
    // The previous game's process object now lives on in its reader (or goes away here when
    // it never had one: its pipe ends close, the game itself keeps running).
    m_latest = std::make_shared<Process>(std::move(started.Value()));
    m_latestReader.reset();
    m_processId = static_cast<int>(m_latest->Id());
    return m_processId;
}

std::shared_ptr<OutputReader> GameProcess::ReadOutput(LaunchState& state,
                                                      const GameContext& context,
                                                      std::size_t chunkSize) {
    if (!m_latest || m_latestReader) {
        return nullptr;
    }
    m_latestReader.reset(new OutputReader(m_latest, state, context, chunkSize));
    m_readers.push_back(m_latestReader);
    return m_latestReader;
}

Result<int> GameProcess::Wait() {
    if (!m_latest) {
        return MakeError("no game was started");
    }
    auto status = m_latest->WaitForExit();
    if (m_latestReader) {
        m_latestReader->WaitUntilDone(kOutputGrace);
    }
    return status;
}

std::optional<int> GameProcess::ExitStatus() {
    if (!m_latest) {
        return std::nullopt;
    }
    return m_latest->TryExitStatus();
}

void GameProcess::Kill() {
    if (m_latest) {
        m_latest->Kill();
    }
}

std::shared_ptr<const GameWatch> GameProcess::WatchLatest() const {
    if (!m_latest) {
        return nullptr;
    }
    auto watch = std::make_shared<GameWatch>();
    watch->m_process = m_latest;
    watch->m_reader = m_latestReader;
    if (m_latestReader) {
        watch->m_state = &m_latestReader->m_state;
        watch->m_outputGame = m_latestReader->m_outputGame;
        watch->m_launchLog = m_latestReader->m_logPath;
    }
    watch->m_gameDirectory = m_latestDirectory;
    watch->m_reportsBefore = m_latestReportsBefore;
    watch->m_started = m_latestStarted;
    return watch;
}

int GameWatch::ProcessId() const {
    return static_cast<int>(m_process->Id());
}

std::optional<GameEnd> GameWatch::WaitForEnd(std::stop_token stop) const {
    Wakeup wakeup;
    std::stop_callback wake(stop, [&wakeup] { wakeup.Signal(); });
    std::optional<int> status = m_process->WaitUntilExit(wakeup);
    if (!status) {
        return std::nullopt;
    }
    GameEnd end;
    end.exitStatus = *status;
    end.runTime = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_started);
    // The last lines may still be on their way through the pipe.
    if (auto reader = m_reader.lock()) {
        reader->WaitUntilDone(kOutputGrace);
    }
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    end.crashReport = NewCrashReport(m_gameDirectory, m_reportsBefore);
    if (m_state != nullptr) {
        end.lastLines = m_state->Output().Tail(m_outputGame, kCrashTailLines);
    }
    end.launchLog = m_launchLog;
    return end;
}

}  // namespace tavrin
