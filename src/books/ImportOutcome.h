#pragma once
// The result of importing one file.
enum class ImportOutcome : int {
    // The book was written.
    Imported = 0,
    // Not imported: the user declined, or the conversion failed and was
    // reported.
    NotImported = 1,
    // Stop the whole import run: the user aborted or pressed Escape, or an
    // unexpected failure occurred.
    StopRun = 2,
};
