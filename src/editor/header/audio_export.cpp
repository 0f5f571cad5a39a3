/*
 * Builds an export job from the editor state and the window's choices, runs it over two worker
 * threads, and turns the shared cells into what the header shows. begin_audio_export starts the
 * starter thread, which asks for a path in start_audio_export and then starts the render on the
 * render thread. The render thread writes the job's running flag, progress and status, and the GUI
 * reads them through export_header_view and resets them in close_finished_export.
 */
#include "editor/header/audio_export.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace varek {

ExportJob make_export_job(EditorState& state, std::size_t format_choice, std::size_t rate_choice) {
    // An index past the table's end falls back to entry 2, the last one, so it never reads out of
    // range.
    const ExportFormat& format = EXPORT_FORMATS[std::min<std::size_t>(format_choice, 2)];
    ExportJob job;
    job.export_running = state.export_running;
    job.export_progress = state.export_progress;
    job.export_status = state.export_status;
    job.params = state.params;
    job.patterns = state.patterns;
    job.song = state.song;
    job.sample_rate = EXPORT_SAMPLE_RATES[std::min<std::size_t>(rate_choice, 2)];
    job.format = format.code;
    job.format_label = std::string(format.label);
    return job;
}

void start_audio_export(FileDialogs& dialogs, const ExportJob& job, const ExportRender& render) {
    const DialogAnswer answer = dialogs.ask(save_file_request({{job.format_label, {"wav"}}}));
    if (answer.outcome == DialogAnswer::Outcome::Failed) {
        dialogs.set_notice(answer.error);
        return;
    }
    // With no path and no failure the dialog was cancelled, and nothing has been marked running
    // yet.
    if (!answer.chosen()) return;

    // A new export: an earlier failure's text no longer describes it.
    job.export_status->lock()->reset();
    // Progress is zeroed before running is raised, so a frame that sees running never reads an
    // earlier export's progress.
    job.export_progress->store(0, std::memory_order_release);
    job.export_running->store(true, std::memory_order_release);
    auto body = [job, path = answer.path, render, &workers = dialogs.workers()] {
        render(job, path, workers);
    };
    if (auto started =
            dialogs.workers().start(EXPORT_THREAD_NAME, EXPORT_THREAD_STACK_BYTES, std::move(body));
        !started) {
        // Left as it was, the header would show 0 % for ever.
        *job.export_status->lock() = EXPORT_SPAWN_FAILED;
        job.export_progress->store(EXPORT_IDLE, std::memory_order_release);
        job.export_running->store(false, std::memory_order_release);
        // No notice is raised while the workers are being told to stop.
        if (!dialogs.workers().stop_requested()) dialogs.set_notice(EXPORT_SPAWN_FAILED);
    }
}

void run_audio_export(const ExportJob& job, const std::filesystem::path& path, const WorkerThreads& workers) {
    ExportOptions options;
    options.export_progress = job.export_progress;
    options.sample_rate = job.sample_rate;
    options.format = job.format;
    options.stop = &workers.stop_flag();
    const Result<void> exported = export_wav(job.params, job.patterns, job.song, path, options);
    // The order is status, then progress at DONE, then running false: the GUI looks at the status
    // only once it sees both of the last two.
    if (!exported) {
        *job.export_status->lock() = exported.error();
        job.export_progress->store(EXPORT_PROGRESS_DONE, std::memory_order_release);
    }
    job.export_running->store(false, std::memory_order_release);
}

bool begin_audio_export(FileDialogs& dialogs, ExportJob job, ExportRender render) {
    auto body = [&dialogs, job = std::move(job), render = std::move(render)] {
        start_audio_export(dialogs, job, render);
    };
    return bool(dialogs.workers().start(EXPORT_STARTER_THREAD_NAME, 0, std::move(body)));
}

ExportHeaderView export_header_view(bool running, std::uint32_t progress, bool failed) {
    ExportHeaderView view;
    // Progress above DONE with nothing running gives the default Idle view.
    if (!running && progress > EXPORT_PROGRESS_DONE) return view;
    if (progress >= EXPORT_PROGRESS_DONE && !running) {
        view.kind = failed ? ExportHeaderView::Kind::Failed : ExportHeaderView::Kind::Done;
        view.fraction = 1.f;
        view.text = failed ? "Failed" : "Done!";
        view.dismiss = true;
        return view;
    }
    // For example, progress 250 gives a fraction of 0.25 and the text "25%"; any value over 1000
    // shows a full bar.
    const std::uint32_t shown = std::min<std::uint32_t>(progress, 1000);
    view.kind = ExportHeaderView::Kind::Progress;
    view.fraction = float(shown) / 1000.f;
    // Whole percent, a half rounded to the even neighbour (12.5 -> "12").
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", double(view.fraction * 100.f));
    view.text = text;
    return view;
}

void close_finished_export(EditorState& state, ExportHeaderView::Kind kind) {
    state.export_progress->store(EXPORT_IDLE, std::memory_order_release);
    // Only a failure's text is cleared; the progress goes back to idle either way.
    if (kind == ExportHeaderView::Kind::Failed) state.export_status->lock()->reset();
}

}  // namespace varek
