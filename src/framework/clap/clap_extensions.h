/*
 * Declares, in C layout, the CLAP extension ids, structures and constants the plug-in uses on top
 * of the base headers: audio-port configurations, render mode, tail, remote-control pages, host
 * logging and POSIX file-descriptor polling. Each extension is a string id plus a struct of
 * function pointers for the plug-in's side, the host's side, or both.
 */
#pragma once
// CLAP declarations that the system's CLAP headers (Debian's dpf-source, ABI
// 1.1) lack: the extensions of CLAP 1.2 that our instance and its hosts use.
// Layouts, names and values follow the published CLAP 1.2 ABI exactly; a
// host compiled against the official headers sees the same structures.

#include "clap/plugin.h"
#include "clap/string-sizes.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- version ----------------------------------------------------------------
// The ABI version our entry and descriptors report.
static const CLAP_CONSTEXPR clap_version_t VAREK_CLAP_VERSION = {1, 2, 2};

// ---- params (1.2 additions) -------------------------------------------------
// A stepped parameter whose steps are named choices.
enum { VAREK_CLAP_PARAM_IS_ENUM = 1 << 16 };

// ---- audio-ports-config -----------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";

// One port configuration as the plug-in describes it to the host; the port counts include the main
// port when there is one.
typedef struct clap_audio_ports_config {
    clap_id id;
    // A fixed-size array, so the name has to be copied in and cut to CLAP_NAME_SIZE bytes
    // including its terminator.
    char name[CLAP_NAME_SIZE];

    uint32_t input_port_count;
    uint32_t output_port_count;

    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;

    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

// The host lists configurations by index through count and get, then picks one by id through
// select, which can answer false.
typedef struct clap_plugin_audio_ports_config {
    // [main-thread]
    uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
    // [main-thread]
    bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    // [main-thread & plugin-deactivated]
    bool(CLAP_ABI* select)(const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

// Lets the plug-in ask the host to read the configuration list again.
typedef struct clap_host_audio_ports_config {
    // [main-thread]
    void(CLAP_ABI* rescan)(const clap_host_t* host);
} clap_host_audio_ports_config_t;

// ---- render -----------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_RENDER[] = "clap.render";

enum {
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};
// Modes travel as int32_t; the two values above are the only ones declared here.
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render {
    // [main-thread]
    bool(CLAP_ABI* has_hard_realtime_requirement)(const clap_plugin_t* plugin);
    // [main-thread]
    bool(CLAP_ABI* set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

// ---- tail -------------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_TAIL[] = "clap.tail";

typedef struct clap_plugin_tail {
    // [main-thread, audio-thread] Tail length in samples; INT32_MAX or more means infinite.
    uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
} clap_plugin_tail_t;

// Called by the plug-in from the audio thread when the tail length it reports has changed.
typedef struct clap_host_tail {
    // [audio-thread]
    void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_tail_t;

// ---- remote-controls/2 ------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
// The draft id of the same extension, which some hosts query instead.
static CLAP_CONSTEXPR const char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";

// Each page holds exactly this many parameter slots.
enum { CLAP_REMOTE_CONTROLS_COUNT = 8 };

typedef struct clap_remote_controls_page {
    char section_name[CLAP_NAME_SIZE];
    clap_id page_id;
    char page_name[CLAP_NAME_SIZE];
    clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
    bool is_for_preset;
} clap_remote_controls_page_t;

// The host reads pages by index, from 0 to count minus one, into a page struct it provides.
typedef struct clap_plugin_remote_controls {
    // [main-thread]
    uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
    // [main-thread]
    bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t page_index, clap_remote_controls_page_t* page);
} clap_plugin_remote_controls_t;

// changed asks the host to read the pages again; suggest_page names a page by its page_id.
typedef struct clap_host_remote_controls {
    // [main-thread]
    void(CLAP_ABI* changed)(const clap_host_t* host);
    // [main-thread]
    void(CLAP_ABI* suggest_page)(const clap_host_t* host, clap_id page_id);
} clap_host_remote_controls_t;

// ---- log --------------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_LOG[] = "clap.log";

enum {
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};
typedef int32_t clap_log_severity;

// The plug-in passes one of the severities above and a NUL-terminated message.
typedef struct clap_host_log {
    // [thread-safe]
    void(CLAP_ABI* log)(const clap_host_t* host, clap_log_severity severity, const char* msg);
} clap_host_log_t;

// ---- posix-fd-support -------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

// The flags are bits that combine, e.g. READ with WRITE gives 3.
enum {
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags_t;

// The host calls on_fd when a registered descriptor is ready, passing the flags of the conditions
// it saw.
typedef struct clap_plugin_posix_fd_support {
    // [main-thread]
    void(CLAP_ABI* on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

// The plug-in registers a descriptor with the conditions to watch, changes them with modify_fd and
// removes it with unregister_fd.
typedef struct clap_host_posix_fd_support {
    // [main-thread]
    bool(CLAP_ABI* register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    // [main-thread]
    bool(CLAP_ABI* modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    // [main-thread]
    bool(CLAP_ABI* unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

#ifdef __cplusplus
}
#endif
