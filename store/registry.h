#pragma once

#include <QString>

#include <optional>

namespace norva {

class TDM;

/// One row of the FILES registry.
struct RegisteredFile
{
    std::optional<int> id;          ///< "_ID_FILE"; none until the row is added
    std::optional<QString> name;    ///< FILENAME; none leaves the column out
    std::optional<QString> path;    ///< FILEPATH; none leaves the column out
    std::optional<QString> version; ///< VERSION; none leaves the column out
};

/// The FILES registry of the work database: the version of each file of the
/// installation. Every method throws DbError when the engine fails; inside an
/// open transaction the statements run in it.
class Registry
{
public:
    /// Which rows of a name recordVersion() looks at.
    enum class Rows {
        Any,        ///< any row of the name
        WithoutPath ///< only rows whose FILEPATH is NULL or empty
    };

    explicit Registry(TDM &dm) : m_dm(dm) {}

    /// VERSION of the row named exactly \a fileName (NULL reads as the empty
    /// text); none when there is no such row.
    std::optional<QString> version(const QString &fileName);

    /// Adds a row for \a fileName; the database draws its identifier.
    void add(const QString &fileName, const QString &version);

    /// Sets VERSION of every row named exactly \a fileName.
    void setVersion(const QString &fileName, const QString &version);

    /// Sets VERSION of the first row whose name equals \a fileName ignoring
    /// case (restricted by \a rows). Returns false, writing nothing, when
    /// there is no such row.
    bool recordVersion(const QString &fileName, const QString &version, Rows rows = Rows::Any);

    /// Identifier rule: adds \a file with the next GEN_ID_FILES value unless
    /// it carries an identifier already; the identifier is written back.
    /// Returns it.
    int insert(RegisteredFile &file);

    /// Saves the given columns of the row with \a file's identifier, which
    /// is never changed. Throws DbError when \a file has none.
    void update(const RegisteredFile &file);

private:
    TDM &m_dm;
};

} // namespace norva
