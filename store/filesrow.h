#pragma once

#include <QVariantMap>

namespace norva {

class TDM;

/// How a FILES row reaches the database.
enum class FilesSave { Insert, Update };

/// Saves one FILES row (keys "_ID_FILE", FILENAME, FILEPATH, VERSION; absent
/// ones are left out). An inserted row whose "_ID_FILE" is NULL or absent
/// first gets the next GEN_ID_FILES value, written back into \a row; an
/// updated row is found by its "_ID_FILE", which is never changed.
/// Returns the row's "_ID_FILE". Throws DbError.
int saveFilesRow(TDM &dm, QVariantMap &row, FilesSave how);

} // namespace norva
