#pragma once
// A file list for the File Viewer: file nodes of one report (references: the nodes belong to
// the report and must outlive the list) in display order, and the title naming the list.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/FoldInfo.h"

namespace fscope {

// The groups of a list whose rows come in sets (files of equal content): for each row its group
// (numbered from 1) and which distinct file it names within the group (names of one hard-linked
// file share the number), with what the search left out.
struct TFileGroups {
    struct TMember {
        uint32_t group = 0;
        uint32_t fileId = 0;
    };
    std::unordered_map<const TFoldInfo*, TMember> of;
    // The group number of a listed file (numbers start at 1); 0 for a file in no group.
    uint32_t GroupOf(const TFoldInfo* file) const {
        const auto found = of.find(file);
        return found == of.end() ? 0u : found->second.group;
    }
    int64_t changed = 0;     // files skipped: changed or gone since the snapshot
    int64_t unreadable = 0;  // files skipped: could not be read
};

struct TFileList {
    std::string title;
    std::vector<TFoldInfo*> files;
    std::shared_ptr<const TFileGroups> groups = {};  // null: a plain list
    // Files of `files` that are gone from the disk: nodes of an older report of the same folder
    // (so their paths read the same), listed for their path and old size. No file command acts
    // on them; the older report must outlive the list as well.
    std::unordered_set<const TFoldInfo*> removed{};
};

// What a list request comes to: a list to show, a message to show instead (caption
// "Information", exclamation icon, OK button), or nothing at all.
struct TListOutcome {
    enum class Kind { Show, Message, Nothing };
    Kind kind = Kind::Nothing;
    std::string message;
    TFileList list;

    static TListOutcome Show(TFileList list) { return {Kind::Show, {}, std::move(list)}; }
    static TListOutcome Message(std::string text) { return {Kind::Message, std::move(text), {}}; }
    static TListOutcome Nothing() { return {}; }
};

inline constexpr const char* kListMessageCaption = "Information";

}  // namespace fscope
