#pragma once

namespace norva {

/// Ends the run: every event loop returns and the entry point exits with 0.
/// Safe to call before the main event loop has started.
void requestTermination();
bool terminationRequested();
/// Test hook: forget an earlier request and the signals counted.
void resetTermination();

/// Makes SIGTERM, SIGINT and SIGHUP end the run cleanly through
/// requestTermination(); a second one while that runs ends the process at
/// once with 128 + the signal's number.
/// Call again after the database engine is loaded: it installs handlers of its own.
void installTerminationSignals();

} // namespace norva
