#pragma once
// Texts of the desktop program that several window units show.

namespace fscope {

inline constexpr char kAppTitle[] = "Folioscope Pro";
inline constexpr char kMainCaption[] = "Folioscope Pro 3.4";
inline constexpr char kNoReportMessage[] =
    "Please perform a drive search first of all by using \"Start File Search\" command from "
    "\"File Menu\"";
// A command that would start a second job, or touch a report a job uses.
inline constexpr char kJobRunningMessage[] =
    "Please wait until the running search, load, save or update has finished.";

}  // namespace fscope
