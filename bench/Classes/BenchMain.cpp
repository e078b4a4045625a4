// The main of bench_game: the game logs every line to standard output, so
// for the run its log goes to "bench_game.log" in the current directory and
// the terminal shows the benchmark's report alone (in the format asked for).
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <iostream>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // The report keeps the terminal through std::cout; the C stream the log
    // writes to goes to the file.
    std::fflush(stdout);
    const int report = ::dup(STDOUT_FILENO);
    const int logFile = ::open("bench_game.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (report < 0 || logFile < 0 || ::dup2(logFile, STDOUT_FILENO) < 0) {
        std::perror("bench_game: cannot send the game's log to bench_game.log");
        return 1;
    }
    ::close(logFile);
    __gnu_cxx::stdio_filebuf<char> reportBuffer(report, std::ios::out);
    std::streambuf* terminal = std::cout.rdbuf(&reportBuffer);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout.flush();
    std::cout.rdbuf(terminal);
    return 0;
}
