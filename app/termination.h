#pragma once

namespace norva {

/// Ends the run: every event loop returns and the entry point exits with 0.
/// Safe to call before the main event loop has started.
void requestTermination();
bool terminationRequested();
/// Test hook: forget an earlier request.
void resetTermination();

/// Makes SIGTERM and SIGINT end the run cleanly through requestTermination().
/// Call again after the database engine is loaded: it installs handlers of its own.
void installTerminationSignals();

} // namespace norva
