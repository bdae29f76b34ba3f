#pragma once

#include <QString>

#include <array>
#include <optional>

namespace norva {

/// The flags of a disposal object, each tying it to graphs of the form.
enum class ObjectFlag {
    Using,        ///< ISUSED: transfer for use (graph 8)
    Inactive,     ///< ISINACTIVE: transfer for neutralisation (graph 9)
    Storage,      ///< ISSTORAGE: transfer for storage (graph 10)
    Burial,       ///< ISBURIAL: transfer for burial (graph 11)
    OtherStorage, ///< ISOTHERSTORAGE: storage at other organisations
    OtherBurial,  ///< ISOTHERBURIAL: burial at other organisations
    OwnStorage,   ///< ISOWNSTORAGE: storage on own objects (graph 13)
    OwnBurial     ///< ISOWNBURIAL: burial on own objects (graph 14)
};

inline constexpr int kObjectFlagCount = 8;

/// Longest name of a disposal object (NAMENV).
inline constexpr int kObjectNameMaxLength = 255;

/// A disposal object of one quarter of a reporting year ("OBJECTSNV");
/// the quarterly rows name it through ID_OBJECTNV.
struct DisposalObject
{
    std::optional<int> id;   ///< _ID_OBJECTNV; null until stored
    QString name;            ///< NAMENV
    std::optional<int> idNv; ///< ID_NV, carried only
    int yearId = -1;         ///< ID_YEAR
    int quarter = 1;         ///< QUARTER 1–4
    std::array<bool, kObjectFlagCount> flags{};

    bool flag(ObjectFlag f) const { return flags.at(std::size_t(f)); }
    void setFlag(ObjectFlag f, bool on) { flags.at(std::size_t(f)) = on; }
};

} // namespace norva
