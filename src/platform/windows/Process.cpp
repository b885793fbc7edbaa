#include "platform/Process.h"

#include "platform/windows/CommandLineQuoting.h"
#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

#include <io.h>
#include <windows.h>

#include <algorithm>

namespace tavrin {

void UniqueFd::Reset(int fd) {
    if (m_fd >= 0) {
        ::_close(m_fd);
    }
    m_fd = fd;
}

// A manual-reset event: once signalled it wakes every waiter, now and later, as the eventfd
// does on Linux.
Wakeup::Wakeup()
    : m_handle(reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, TRUE, FALSE, nullptr))) {}

Wakeup::~Wakeup() {
    if (m_handle != 0) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    }
}

void Wakeup::Signal() {
    SetEvent(reinterpret_cast<HANDLE>(m_handle));
}

struct Process::Native {
    windows::UniqueHandle process;
    windows::UniqueHandle input;   // write end of the child's standard input
    windows::UniqueHandle output;  // read end of the child's standard output and error
};

namespace {

HANDLE WakeupEvent(const Wakeup& wakeup) {
    return reinterpret_cast<HANDLE>(wakeup.NativeHandle());
}

struct Pipe {
    windows::UniqueHandle readEnd;
    windows::UniqueHandle writeEnd;
};

// A pipe whose ends are not inherited; the child's end is made inheritable on its own.
Result<Pipe> MakePipe() {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
        return windows::LastError("cannot create a pipe", {});
    }
    return Pipe{windows::UniqueHandle(readEnd), windows::UniqueHandle(writeEnd)};
}

// The inheritance list of the start: the child gets its two pipe ends and nothing else the
// launcher holds, even handles that a library opened inheritable.
class InheritedHandles {
  public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : m_handles(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        if (InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            m_initialized = true;
            m_ready = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                m_handles.data(), m_handles.size() * sizeof(HANDLE),
                                                nullptr, nullptr);
        }
    }
    ~InheritedHandles() {
        if (m_initialized) {
            DeleteProcThreadAttributeList(List());
        }
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    bool Ready() const { return m_ready; }
    LPPROC_THREAD_ATTRIBUTE_LIST List() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
    }

  private:
    std::vector<HANDLE> m_handles;
    std::vector<char> m_storage;
    bool m_initialized = false;
    bool m_ready = false;
};

}  // namespace

Result<Process> Process::Start(const std::vector<std::string>& argv,
                               const std::string& workingDirectory) {
    if (argv.empty() || argv[0].empty()) {
        return MakeError("no program to start");
    }
    auto input = MakePipe();
    if (!input) {
        return input.GetError();
    }
    auto output = MakePipe();
    if (!output) {
        return output.GetError();
    }
    HANDLE childInput = input.Value().readEnd.Get();
    HANDLE childOutput = output.Value().writeEnd.Get();
    if (!SetHandleInformation(childInput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) ||
        !SetHandleInformation(childOutput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        return windows::LastError("cannot prepare the process start", argv[0]);
    }

    InheritedHandles inherited({childInput, childOutput});
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = childInput;
    startup.StartupInfo.hStdOutput = childOutput;
    startup.StartupInfo.hStdError = childOutput;
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW;
    if (inherited.Ready()) {
        startup.lpAttributeList = inherited.List();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    std::wstring program = windows::Utf8ToWide(argv[0]);
    // The command line is read back into argv by the child's runtime (CommandLineToArgvW's
    // rules, which Java's launcher follows): each argument is quoted so that it comes back
    // exactly as given.
    std::wstring commandLine = windows::Utf8ToWide(windows::QuoteCommandLine(argv));
    std::wstring directory = windows::Utf8ToWide(workingDirectory);
    PROCESS_INFORMATION info{};
    BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  flags, nullptr, directory.empty() ? nullptr : directory.c_str(),
                                  &startup.StartupInfo, &info);
    if (!started) {
        return windows::LastError("cannot start the process", argv[0]);
    }
    CloseHandle(info.hThread);

    Process process;
    process.m_pid = static_cast<int>(info.dwProcessId);
    process.m_native = std::make_unique<Native>();
    process.m_native->process.Reset(info.hProcess);
    process.m_native->input = std::move(input.Value().writeEnd);
    process.m_native->output = std::move(output.Value().readEnd);
    process.m_exit = std::make_unique<ExitState>();
    // The child's ends close here, when `input` and `output` go away: the launcher must not
    // hold the output's write end, or reading would never see the end of the output.
    return process;
}

Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;
Process::~Process() = default;

Result<std::size_t> Process::ReadSome(char* buffer, std::size_t size) {
    DWORD got = 0;
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (ReadFile(m_native->output.Get(), buffer, wanted, &got, nullptr)) {
        return static_cast<std::size_t>(got);
    }
    if (GetLastError() == ERROR_BROKEN_PIPE) {
        return std::size_t{0};  // every writer has closed its end
    }
    return windows::LastError("cannot read the process output", {});
}

Process::WaitOutcome Process::WaitForOutput(
    const Wakeup& wakeup, std::optional<std::chrono::milliseconds> timeout) const {
    // An anonymous pipe cannot be waited on: look at it every few milliseconds, and sleep on
    // the wakeup event in between.
    auto deadline = timeout ? std::chrono::steady_clock::now() + *timeout
                            : std::chrono::steady_clock::time_point::max();
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(m_native->output.Get(), nullptr, 0, nullptr, &available, nullptr) ||
            available > 0) {
            return WaitOutcome::Ready;  // output, its end, or an error the read will report
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return WaitOutcome::TimedOut;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        DWORD step = static_cast<DWORD>(std::min<long long>(left, 10));
        if (WaitForSingleObject(WakeupEvent(wakeup), step) == WAIT_OBJECT_0) {
            return WaitOutcome::Woken;
        }
    }
}

std::optional<int> Process::WaitUntilExit(const Wakeup& wakeup) {
    if (auto status = TryExitStatus()) {
        return status;
    }
    HANDLE handles[2] = {WakeupEvent(wakeup), m_native->process.Get()};
    DWORD which = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (which != WAIT_OBJECT_0 + 1) {
        return std::nullopt;
    }
    return TryExitStatus();
}

Result<int> Process::WaitForExit() {
    if (!m_exit) {
        return MakeError("no process");
    }
    WaitForSingleObject(m_native->process.Get(), INFINITE);
    if (auto status = TryExitStatus()) {
        return *status;
    }
    return windows::LastError("cannot wait for the process", std::to_string(m_pid));
}

std::optional<int> Process::TryExitStatus() {
    if (!m_exit) {
        return std::nullopt;
    }
    std::lock_guard lock(m_exit->mutex);
    if (!m_exit->reaped) {
        if (WaitForSingleObject(m_native->process.Get(), 0) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        if (!GetExitCodeProcess(m_native->process.Get(), &code)) {
            return std::nullopt;
        }
        m_exit->reaped = true;
        m_exit->status = static_cast<int>(code);
    }
    return m_exit->status;
}

void Process::Kill() {
    if (!m_exit) {
        return;
    }
    std::lock_guard lock(m_exit->mutex);
    if (!m_exit->reaped) {
        // Exit status 1, as Task Manager's "End task" leaves it.
        TerminateProcess(m_native->process.Get(), 1);
    }
}

}  // namespace tavrin
