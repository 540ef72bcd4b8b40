/*
 * Compares the observed effects of combat events with a prediction made from the reference rules
 * just before delivery. Constructing a CheckedDelivery makes the prediction and notes this
 * thread's call counters; Compare takes the difference, decides whether the two agree and files
 * the event under its actor and verdict. The shared Checker holds the reference state and the
 * results behind one spin lock, as several threads may deliver. The text functions at the end need
 * no lock, because they work on the CombatChecks passed to them.
 */
#include "sim/recording/CombatCheck.h"

#include <algorithm>

#include "sim/locks/SpinLock.h"
#include "sim/reference/CombatReasonDetail.h"
#include "sim/text/HexText.h"
#include "sim/text/ShownText.h"

namespace sim::game {
namespace {

struct Checker {
  const Game* game = nullptr;
  CombatReference reference;  // the plugin's state as the rules keep it
  SpinLock lock;
  CombatChecks checks;
  // Holds indices, as pointers would dangle when counts grows. It must be cleared whenever a step
  // is opened, or old indices would be used on the new step's empty list.
  std::map<std::pair<const Actor*, Verdict>, std::size_t> thisStep;  // into the step's counts
};

Checker& TheChecker() {
  static Checker checker;
  return checker;
}

std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string CallsText(std::uint64_t lookups, std::uint64_t casts) {
  return Plural(lookups, "lookup", "lookups") + " and " + Plural(casts, "cast", "casts");
}

// An empty name means that the event had no actor, which is kept apart from an actor without a
// name.
std::string NameOf(const Game& game, const Actor* actor) {
  if (!actor) return "";
  const std::string* name = game.NameOf(actor);
  return name ? *name : "(unnamed actor)";
}

}  // namespace

void StartCombatChecks(const Game& game) {
  Checker& c = TheChecker();
  Locked l(c.lock);
  c.game = &game;
  c.reference = {};
  c.checks = {};
  c.thisStep.clear();
}

void SetupSinkCalled() {
  Checker& c = TheChecker();
  Locked l(c.lock);
  c.reference.SetupSinkCalled(TheWorld());
}

void StartCombatStep(unsigned line) {
  Checker& c = TheChecker();
  Locked l(c.lock);
  c.checks.steps.push_back(StepReasons{line, {}});
  c.thisStep.clear();
}

CombatChecks RecordedCombatChecks() {
  Checker& c = TheChecker();
  Locked l(c.lock);
  return c.checks;
}

// A null actor is judged, as an event without a source. A pointer that is no actor is not, and
// Compare then returns at once.
CheckedDelivery::CheckedDelivery(const Actor* actor, bool watchWalks)
    : actor_(actor), judged_(!actor || TheWorld().IsActor(actor)) {
  if (judged_) {
    Checker& c = TheChecker();
    Locked l(c.lock);
    prediction_ = c.reference.Predict(TheWorld(), actor);
  }
  // Noted after the prediction, so that calls made on this thread while predicting stay out of the
  // difference.
  before_ = World::CallsOnThisThread();
  // Watched last: the reference has read the list, and nothing of the fake game reads it until
  // the delivery is compared.
  if (judged_ && watchWalks) watch_.emplace(TheWorld().DataHandlerPage());
}

void CheckedDelivery::Compare(std::uint64_t sinkCalls, std::uint64_t queued,
                              std::uint64_t queuedSound, std::uint64_t raised) {
  if (!judged_) return;
  const bool watched = watch_.has_value();
  // Asked before ReasonDetail below, which is given the world and may read it on the checker's own
  // behalf.
  const bool walked = watched && watch_->Read();
  const World::ThreadCalls after = World::CallsOnThisThread();
  const std::uint64_t lookups = after.lookups - before_.lookups;
  const std::uint64_t casts = after.casts - before_.casts;
  const std::uint64_t lookedUp = after.lookedUp - before_.lookedUp;
  const Prediction& p = prediction_;
  // Each sink call is one call of the handler, which a set-up run twice adds twice.
  const std::uint64_t calls = p.handlerInstalled ? sinkCalls : 0;
  const std::uint64_t handled = p.verdict.reason == Reason::Sent ? calls : 0;
  // A call that raised queues nothing, so 2 handled calls with 1 raised leave 1 send. The min
  // keeps the unsigned subtraction from wrapping when raised exceeds handled, a case that agree
  // rejects by itself.
  const std::uint64_t sends = handled - std::min(raised, handled);
  // The first handler call walks for what is not resolved yet; a second, after it, may not.
  const bool mustWalk = p.walks > 0 && calls > 0;
  // Predicted counts are for one handler call: 3 lookups predicted and 2 sink calls made require
  // exactly 6. Without a handler calls is 0, so a single sink call, lookup or cast is a
  // disagreement.
  const bool agree = (sinkCalls > 0) == p.handlerInstalled && raised <= handled &&
                     queued == sends && queuedSound == sends && lookups == p.lookups * calls &&
                     lookedUp == p.lookedUp * calls && casts == p.casts * calls &&
                     (!watched || walked == mustWalk);
  Checker& c = TheChecker();
  Locked l(c.lock);
  ++c.checks.compared;
  if (c.checks.steps.empty()) c.checks.steps.push_back(StepReasons{0, {}});
  // A new pair stores the current size as its index, which is where the push_back below puts its
  // entry.
  auto [at, added] =
      c.thisStep.try_emplace({actor_, p.verdict}, c.checks.steps.back().counts.size());
  std::vector<ReasonCount>& counts = c.checks.steps.back().counts;
  if (added) {
    const std::string name = NameOf(*c.game, actor_);
    counts.push_back(ReasonCount{name, p.verdict, 0, ReasonDetail(TheWorld(), actor_, p.verdict)});
    std::vector<Verdict>& ofActor = c.checks.byActor[name];
    // A verdict new to this step may be known from an earlier one, and unnamed actors share one
    // entry, so the list is searched to keep it distinct.
    bool known = false;
    for (const Verdict& v : ofActor) known = known || v == p.verdict;
    if (!known) ofActor.push_back(p.verdict);
  }
  ++counts[at->second].count;
  // The counter rises only on a disagreement, since agree ends the test early. The first
  // kDisagreementsKept go on to be described.
  if (agree || c.checks.disagreements++ >= kDisagreementsKept) return;
  const std::string name = NameOf(*c.game, actor_);
  std::string expected = "\"" + ReasonText(p.verdict) + "\"";
  if (p.handlerInstalled) {
    expected += ", " + (handled ? std::string("1 event queued") : std::string("nothing queued")) +
                " and " + CallsText(p.lookups, p.casts) + " for each handler call";
    if (watched) expected += mustWalk ? ", reading the mod list" : ", not reading the mod list";
  } else {
    expected += ", no handler to call";
  }
  std::string did = Plural(sinkCalls, "sink call", "sink calls") + ", " +
                    Plural(queued, "event", "events") + " queued";
  if (queuedSound != queued)
    did += " (" + std::to_string(queuedSound) + " to alias 1 for the event)";
  if (raised > 0) did += ", " + Plural(raised, "game exception", "game exceptions") + " caught";
  did += ", " + CallsText(lookups, casts);
  if (watched) did += walked ? ", read the mod list" : ", did not read the mod list";
  // The sum of the ids can reveal a lookup of the wrong form even when the number of lookups is
  // right.
  if (lookedUp != p.lookedUp * calls) {
    did += ", the ids looked up summing to " + Hex(lookedUp) + " where the reference's sum to " +
           Hex(p.lookedUp) + " a call";
  }
  c.checks.disagreementsKept.push_back(
      "combat step at line " + std::to_string(c.checks.steps.back().line) + ", actor " +
      (name.empty() ? "(none)" : Shown(name)) + ": the reference gives " + expected +
      "; the DLL made " + did);
}

std::vector<std::string> ReasonLines(const CombatChecks& checks, unsigned line) {
  std::vector<std::string> lines;
  for (const StepReasons& step : checks.steps) {
    if (step.line != line) continue;
    for (const ReasonCount& r : step.counts) {
      lines.push_back((r.actor.empty() ? "(none)" : Shown(r.actor)) + ": " + ReasonText(r.verdict) +
                      " x" + std::to_string(r.count));
      if (!r.detail.empty()) lines.push_back("  " + r.detail);
    }
  }
  return lines;
}

// With 12 disagreements, 10 are described and a last line tells of 2 more.
std::vector<std::string> Disagreements(const CombatChecks& checks) {
  std::vector<std::string> faults;
  for (const std::string& text : checks.disagreementsKept) faults.push_back("reference: " + text);
  if (checks.disagreements > checks.disagreementsKept.size()) {
    faults.push_back(
        "reference: " + std::to_string(checks.disagreements - checks.disagreementsKept.size()) +
        " more combat events disagree");
  }
  return faults;
}

std::string ReasonsText(const std::vector<Verdict>& verdicts) {
  if (verdicts.empty()) return "(no event)";
  std::string text;
  for (const Verdict& v : verdicts) text += (text.empty() ? "\"" : ", \"") + ReasonText(v) + "\"";
  return text;
}

std::string ReasonsOf(const CombatChecks& checks, const std::string& actor) {
  // An actor without judged events has no entry and gives "(no event)".
  const auto found = checks.byActor.find(actor);
  return ReasonsText(found == checks.byActor.end() ? std::vector<Verdict>{} : found->second);
}

}  // namespace sim::game
