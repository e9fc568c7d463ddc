/*
 * Implements the user interface for a terminal. Messages and questions go to stderr, change
 * reviews go to stdout, and answers are read one line at a time from stdin. With --yes the
 * questions are skipped, but AskYesNoDefaultNo says Yes only to the kind in acceptedUnderYes. The
 * file dialogs take names from chosenFiles in order, and progress draws a 40-column bar on stderr
 * only when stderr is a terminal.
 */
#include "cli/TerminalUi.h"

#include <cctype>
#include <cstdio>
#include <iostream>

#include "cli/Console.h"

namespace {

void PrintMessage(const std::string& title, const std::string& text) {
  std::cerr << (title.empty() ? "" : title + ": ") << text << '\n';
}

}  // namespace

TTerminalUi::TTerminalUi(bool assumeYes) : assumeYes_(assumeYes) {}

bool TTerminalUi::CanAsk() const {
  return assumeYes_ || IsTerminal(TStream::input);
}

std::string TTerminalUi::Ask(const std::string& title, const std::string& text,
                             const char* choices) {
  // Without a terminal on stdin nothing is asked, and the empty answer counts as No, or as Cancel
  // in AskYesNoCancel.
  if (!IsTerminal(TStream::input)) return {};
  std::cerr << (title.empty() ? "" : title + ": ") << text << " [" << choices << "] " << std::flush;
  std::string answer;
  // End of input also gives an empty answer; lower-casing makes "Y" and "YES" count as yes.
  if (!std::getline(std::cin, answer)) return {};
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return answer;
}

bool TTerminalUi::AskYesNo(TQuestion, const std::string& title, const std::string& text) {
  if (assumeYes_) return true;
  const std::string answer = Ask(title, text, "y/N");
  return answer == "y" || answer == "yes";
}

bool TTerminalUi::AskYesNoDefaultNo(TQuestion question, const std::string& title,
                                    const std::string& text) {
  if (assumeYes_) {
    // With acceptedUnderYes empty the comparison is false, so every such question gets No and the
    // reason is printed.
    if (question == acceptedUnderYes) return true;
    PrintMessage(title, text + " No: --yes answers No to this question.");
    return false;
  }
  const std::string answer = Ask(title, text, "y/N");
  return answer == "y" || answer == "yes";
}

TAnswer TTerminalUi::AskYesNoCancel(TQuestion, const std::string& title, const std::string& text) {
  if (assumeYes_) return TAnswer::yes;
  const std::string answer = Ask(title, text, "y/n/C");
  if (answer == "y" || answer == "yes") return TAnswer::yes;
  if (answer == "n" || answer == "no") return TAnswer::no;
  // Any other answer, Enter included, cancels.
  return TAnswer::cancel;
}

bool TTerminalUi::ConfirmChanges(TQuestion question, const TChangeReview& review) {
  PrintChanges(review);
  return AskYesNo(question, review.title, "Write these changes to the charger?");
}

void TTerminalUi::PrintChanges(const TChangeReview& review) {
  std::cout << review.text << '\n' << ChangeLines(review.changes, TChangeNaming::name);
  if (!review.alsoDifferent.empty()) std::cout << AlsoDifferentLine(review.alsoDifferent) << '\n';
  std::cout.flush();
}

void TTerminalUi::ShowMessage(const TMessage& message) {
  ++messageCount;
  PrintMessage(message.title, message.text);
}

std::optional<std::string> TTerminalUi::TakeChosenFile() {
  if (chosenFiles.empty()) return std::nullopt;
  std::string file = chosenFiles.front();
  chosenFiles.pop_front();
  return file;
}

std::optional<std::string> TTerminalUi::ChooseFileToOpen(const TFileDialog&) {
  return TakeChosenFile();
}

std::optional<std::string> TTerminalUi::ChooseFileToSave(const TFileDialog&) {
  return TakeChosenFile();
}

void TTerminalUi::ShowProgress(int count, const std::string& caption) {
  progressShown_ = IsTerminal(TStream::error);
  // Each unit of count is two steps: a count of 256 gives a total of 512.
  progressTotal_ = 2 * count;
  progressDone_ = 0;
  progressCaption_ = caption;
}

void TTerminalUi::StepProgress() {
  if (!progressShown_ || progressTotal_ <= 0) return;
  ++progressDone_;
  const int width = 40;
  // With a total of 512 and 128 steps done, filled is 40*128/512 = 10 columns and the bar shows
  // 25%. The min keeps extra steps from drawing past 100%.
  const int filled = width * std::min(progressDone_, progressTotal_) / progressTotal_;
  std::fprintf(stderr, "\r%s [%s%s] %3d%%", progressCaption_.c_str(),
               std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(),
               100 * std::min(progressDone_, progressTotal_) / progressTotal_);
}

void TTerminalUi::HideProgress() {
  if (progressShown_) std::fputs("\n", stderr);
  progressShown_ = false;
  // The note is printed after the bar's line has ended, then cleared so that it is said only once.
  if (!progressNote_.empty()) std::cerr << "batlink-cli: " << progressNote_ << '\n';
  progressNote_.clear();
}
