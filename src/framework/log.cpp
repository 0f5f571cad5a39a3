/*
 * Keeps one process-wide sink, made of a lock and an optional append-mode file, reached through a
 * function-local static. install_logger opens the file once; log_message formats each line outside
 * the lock, then writes and flushes it under the lock.
 */
#include "framework/log.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace varek {

namespace {

struct LogFile {
    std::mutex mutex;
    std::FILE* file = nullptr;  // null: standard error
    bool installed = false;

    // At unload (no instance is left to log by then).
    ~LogFile() {
        if (file != nullptr) std::fclose(file);
    }
};

// Built on first use, so logging before install_logger already works and goes to standard error.
LogFile& sink() {
    static LogFile instance;
    return instance;
}

std::string current_thread_name() {
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "unnamed";
    return name;
}

}  // namespace

void install_logger() {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.installed) return;
    s.installed = true;
    // An unset or empty variable, or an fopen that fails, leaves file null, so lines keep going to
    // standard error.
    if (const char* path = std::getenv("VAREK_LOG"); path != nullptr && path[0] != '\0') {
        s.file = std::fopen(path, "a");
    }
}

std::string_view log_level_text(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
    }
    return "ERROR";
}

void log_message(LogLevel level, std::string_view message) {
    std::string line = "varek [" + current_thread_name() + "] ";
    line += log_level_text(level);
    line += ": ";
    line += message;
    line += '\n';
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    // One fwrite and one flush per whole line, under the lock, keeps lines from different threads
    // apart.
    std::FILE* out = s.file != nullptr ? s.file : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

void log_current_exception(std::string_view where) {
    std::string text(where);
    text += " failed: ";
    try {
        throw;
    } catch (const std::exception& e) {
        text += e.what();
    } catch (...) {
        text += "unknown exception";
    }
    log_message(LogLevel::Error, text);
}

}  // namespace varek
