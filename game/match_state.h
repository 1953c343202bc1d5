// The match record: the one match on screen, its table slots, stock, cards and both players'
// piles. Owned by the card game, reset at every match start; the shell's handlers also write it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/card_data.h"

namespace game {

// ---- Values -------------------------------------------------------------------------------------
enum TableStateValue : int32_t {  // the only values TableState holds
  TableStateNone = 0,
  TableStateWaitForHandCard = 4,
  TableStateResult = 7,
};

enum SeatKind : int32_t { SeatEmpty = 0, SeatComputer = 1, SeatHuman = 2 };

// PlayerSide::flags bits (set bonuses use the CardSet bits 1..8 as well).
enum SideFlag : int32_t {
  FlagRedKings = 1,
  FlagGreenKings = 2,
  FlagBlueKings = 4,
  FlagGoldenOfficers = 8,
  FlagOfficerPower = 0x10,
  FlagFiveHeroes = 0x20,
  FlagSmash = 0x40,            // smash or double chance played
  FlagMissionComplete = 0x80,
  FlagClearingBonus = 0x100,   // clearing bonus taken in the current move
  FlagFourCardVictory = 0x200,
};

// PlayerSide::almostComplete bits.
enum AlmostFlag : int32_t {
  AlmostRedKings = 1,
  AlmostGreenKings = 2,
  AlmostBlueKings = 4,
  AlmostGoldenOfficers = 8,
  AlmostOfficerPower = 0x10,  // six officers
  AlmostFiveHeroes = 0x20,    // four heroes
  AlmostMission = 0x80,       // holds at least one mission card
};

enum PointItem : int32_t {
  PointHeroes, PointOfficers, PointKings, PointSoldiers, PointAttacks, PointDeathKisses,
  PointFourCardVictory, Point_COUNT
};

enum MultiplierItem : int32_t {
  MultiplierNoHeroes,       // opponent without heroes (end of match)
  MultiplierFewSoldiers,    // opponent with few soldiers (end of match)
  MultiplierAttacked,       // opponent attacked (end of match)
  MultiplierMission,
  MultiplierOfficerPower,
  MultiplierSmash,
  MultiplierAttacks,
  Multiplier_COUNT
};

// ---- Records ------------------------------------------------------------------------------------
struct PlayerRecord {
  int32_t id = 0;
  std::u16string name;
  int64_t experience = 0;
  int64_t coins = 0;
  int32_t wonGames = 0;
  int32_t lostGames = 0;
};

// One card of the match. Tweens are held by their handles (gui tweens); they are created with the
// card and freed with it at the match reset.
struct Card {
  const CardType* type = nullptr;  // from CardIdTable; HiddenCardType while unknown
  int32_t id = 0;                  // card id (0 while the client has not been told the card)
  int32_t x = 0, y = 0;            // tweens: animated centre in pixels
  int32_t lift = 0;                // tween: pixels added to y when drawn (-20 while hovered)
  int32_t flip = 0;                // tween: degrees about the vertical axis, 0 face up, 180 down
  int32_t NewThisMove = 0;         // 1 while the card came onto the table in the current move
  int32_t Excluded = 0;            // 1 for an old table card that a pick leaves on the table
  int32_t aiValue = 0;             // the computer player's rating
  int32_t Hidden = 0;              // 1 for a card drawn face down into a hand (played blind)
  int32_t tutorialMark = 0;        // 1 when the tutorial lets the human play this card
  int32_t handle = 0;              // validated reference for task messages (CardByHandle)
};

// A table slot, the stock or a player pile.
struct Pile {
  float x = 0.0f, y = 0.0f;        // centre of the first card's place
  std::vector<Card*> cards;        // first = bottom, last = top
  int32_t width = 0;               // strip in which the cards are spread, pixels
  int32_t height = 0;              // frame height (hand and soldiers; others 0)
  int32_t perRow = 0;              // most cards in one row before wrapping
  int32_t spacing = 0;             // horizontal distance between neighbours
  int32_t rowSpacing = 0;          // vertical distance between rows
  int32_t SlotOwner = -1;          // table slot: player who made a death kiss on it, else -1
  int32_t slotValue = 0;           // table slot: the computer player's rating
  int32_t current = -1;            // index of the pile's current element (last found card)
};

struct PlayerSide {
  int32_t seatKind = SeatEmpty;
  PlayerRecord* record = nullptr;  // side 0: the local player; side 1: OpponentRecord
  float HudX = 0.0f, HudY = 0.0f;  // centre of the first icon of the bonus row
  Pile hand, soldiers, heroes, officers, kings;
  int32_t flags = 0;               // SideFlag bits
  int32_t almostComplete = 0;      // AlmostFlag bits
  int32_t smashCount = 0;          // smashes and double chances played
  int32_t DeathKissCount = 0;      // three-card slots the player produced
  int32_t attacks = 0;             // attacks made
  std::array<int32_t, Point_COUNT> points{};
  std::array<int32_t, Multiplier_COUNT> multipliers{1, 1, 1, 1, 1, 1, 1};
  int32_t previousTotal = 0;       // total points before the last computation
  int32_t totalPoints = 0;
  int32_t totalMultiplier = 1;
};

constexpr int kSlotCount = 12;
constexpr int kAnnouncementRows = 9;

struct MatchState {
  int32_t matchNumber = 0;         // 0 no match; online the server's number; -1 the tutorial
  int32_t firstPlayer = 0;         // player (0 or 1) who moves first
  int32_t seatValue = 0;           // local seat as the server numbers it (0 or 1)
  std::vector<Pile> slots;         // the twelve table slots in layout order (LayoutTable)
  std::vector<std::unique_ptr<Card>> cards;  // every card; list order is drawing order
  float missionFactor = 1.0f;      // mission multiplier (integer-valued)
  std::vector<int32_t> missionCards;  // card ids of the mission's required cards
  float stake = 0.0f;              // coins per point
  float taxRate = 0.0f;            // fraction of the winnings the server keeps
  int32_t playerToMove = 0;        // 0 local player, 1 opponent
  int32_t TableState = TableStateNone;
  int32_t BlockedSets = 0;         // set bonuses neither player can win any more (SideFlag bits)
  Pile stock;                      // face down; its last card is the top
  std::array<PlayerSide, 2> sides; // 0 the local player, 1 the opponent

  // Announcement (tween handles, created by the first LayoutTable).
  int32_t AnnouncementX = 0, AnnouncementY = 0, AnnouncementAlpha = 0, AnnouncementScale = 0;
  std::u16string AnnouncementText;
  int32_t AnnouncementStyle = 0;
  int64_t AnnouncementEnd = 0;     // program clock ms
  int32_t AnnouncementArgument = 0;
  std::array<int32_t, kAnnouncementRows> RowAlpha{};  // tween handles
  std::array<int32_t, kAnnouncementRows> RowScale{};  // tween handles

  int32_t LayoutWidth = 0, LayoutHeight = 0, TopBarHeight = 0;  // table area, pixels
  int64_t turnDeadline = 0;        // program clock ms when the online turn ends (0 none)
  PlayerRecord localPlayer;        // the signed-in player's record

  // Hover of the local hand (match drawing); cleared by ResetTable.
  Card* HoveredCard = nullptr;
  Card* PreviousHoveredCard = nullptr;
};

// ---- The globals ----------------------------------------------------------------------------------
MatchState& Match();              // the one match record (made on first use)
PlayerRecord& OpponentRecord();   // the other seat's record

// ---- Validated references -------------------------------------------------------------------------
// Cards and piles travel through task messages as int32 values. A card's value is its handle
// (65536 and up, never reused within a run); a pile's value is its pile number below. A stale or
// made-up value finds nothing (null).
enum PileNumber : int32_t {
  PileNone = 0,
  PileSlotFirst = 1,               // slots 1..12
  PileStock = 13,
  PileSideFirst = 14,              // side s, pile k (0 hand .. 4 kings): 14 + 5 s + k
  Pile_END = 24,
};
Card* CardByHandle(MatchState& match, int32_t handle);
Pile* PileByNumber(MatchState& match, int32_t number);
int32_t NumberOfPile(const MatchState& match, const Pile* pile);  // 0 when not a pile of match
Pile& SidePile(PlayerSide& side, int32_t k);                      // 0 hand, 1 soldiers, 2 heroes,
                                                                  // 3 officers, 4 kings

}  // namespace game
