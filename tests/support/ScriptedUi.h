#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/UserInterface.h"

// Messages as test failures show them.
inline void PrintTo(const TMessage& message, std::ostream* out) {
  *out << "{\"" << message.title << "\", \"" << message.text << "\"}";
}

// A person who answers from a script and whose every message is kept.
class TScriptedUi : public TUserInterface {
 public:
  std::deque<bool> yesNo;                        // answers to Yes/No questions
  std::deque<TAnswer> yesNoCancel;               // answers to Yes/No/Cancel questions
  std::deque<std::optional<std::string>> files;  // chosen files (nullopt: cancelled)
  std::vector<TMessage> messages;                // every message shown
  std::vector<TMessage> questions;               // every question asked
  std::vector<TQuestion> questionKinds;          // the kind of each, in the same order
  std::vector<TFileDialog> dialogs;              // every file dialog opened
  std::vector<std::string> progress;             // "show N caption", "say doing", "step", "hide"
  std::vector<TChangeReview> reviews;            // every list of changes put before the person
  int processed = 0;
  // The person presses Cancel once the progress shown has taken this many
  // steps since it was shown, for that showing only; never while negative.
  int cancelAfterSteps = -1;
  // Runs after every Yes/No question, so that a test can change what the
  // command meets next (a line that goes bad once the question is answered).
  std::function<void()> afterQuestion;

  bool AskYesNo(TQuestion question, const std::string& title, const std::string& text) override {
    questions.push_back({title, text});
    questionKinds.push_back(question);
    if (afterQuestion) afterQuestion();
    if (yesNo.empty()) return false;
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
  }
  // Kept apart as well: the questions whose safe answer is No.
  std::vector<TMessage> questionsDefaultNo;
  bool AskYesNoDefaultNo(TQuestion question, const std::string& title,
                         const std::string& text) override {
    questionsDefaultNo.push_back({title, text});
    return AskYesNo(question, title, text);
  }
  TAnswer AskYesNoCancel(TQuestion question, const std::string& title,
                         const std::string& text) override {
    questions.push_back({title, text});
    questionKinds.push_back(question);
    if (yesNoCancel.empty()) return TAnswer::cancel;
    const TAnswer answer = yesNoCancel.front();
    yesNoCancel.pop_front();
    return answer;
  }
  // Answered from `yesNo` as a question.
  bool ConfirmChanges(TQuestion question, const TChangeReview& review) override {
    reviews.push_back(review);
    return AskYesNo(question, review.title, review.text);
  }
  void ShowChanges(const TChangeReview& review) override { reviews.push_back(review); }
  void ShowMessage(const TMessage& message) override { messages.push_back(message); }
  std::optional<std::string> ChooseFileToOpen(const TFileDialog& dialog) override {
    return Choose(dialog);
  }
  std::optional<std::string> ChooseFileToSave(const TFileDialog& dialog) override {
    return Choose(dialog);
  }
  void ShowProgress(int count, const std::string& caption) override {
    progress.push_back("show " + std::to_string(count) + " " + caption);
    if (!progressShown_) stepsShown_ = 0;
    progressShown_ = true;
  }
  void SayProgress(const std::string& doing) override { progress.push_back("say " + doing); }
  void StepProgress() override {
    progress.push_back("step");
    ++stepsShown_;
  }
  void HideProgress() override {
    progress.push_back("hide");
    progressShown_ = false;
    if (cancelAsked_) cancelAfterSteps = -1;
    cancelAsked_ = false;
  }
  void NoteProgress(const std::string& note) override { progress.push_back("note " + note); }
  bool ProgressCancelRequested() override {
    if (progressShown_ && cancelAfterSteps >= 0 && stepsShown_ >= cancelAfterSteps)
      cancelAsked_ = true;
    return cancelAsked_;
  }
  void ProcessPendingMessages() override { ++processed; }

 private:
  bool progressShown_ = false;
  int stepsShown_ = 0;
  bool cancelAsked_ = false;

  std::optional<std::string> Choose(const TFileDialog& dialog) {
    dialogs.push_back(dialog);
    if (files.empty()) return std::nullopt;
    auto file = files.front();
    files.pop_front();
    return file;
  }
};
