// Lookups over a scene's relation pairs, so that finding a pair and listing an element's pairs
// cost what they find rather than a walk over every pair of the scene.
//
// Scene::relations stays the record, in creation order. The index follows it: pairs appended to
// the vector directly (scene files, test builders) are taken in at its next use. A pair removed
// while plug-in code runs is only marked here and leaves the vector when the outermost plug-in
// call returns (settleRemovals), because erasing from the middle of a long vector at each removal
// made a plug-in that destroys many related elements quadratic; outside plug-in code it leaves at
// once. So Scene::relations is walked directly only outside plug-in calls (scene files, zrhost,
// tests); host code that may run under one goes through this index, apart from a destroyed
// activation curve unhooking itself from its pair, which touches no other.
#ifndef ZR_HOST_SIM_RELATION_INDEX_H
#define ZR_HOST_SIM_RELATION_INDEX_H

#include "sim.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zrsim {

enum class PairSide { kA = 0, kB = 1 };

struct RelationIndex {
    struct PairKey {
        int32_t aChapter, aId, bChapter, bId, type;
        bool operator==(const PairKey& o) const
        {
            return aChapter == o.aChapter && aId == o.aId && bChapter == o.bChapter && bId == o.bId && type == o.type;
        }
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const;
    };

    size_t indexed = 0;                  // relations[0, indexed) are indexed
    std::vector<uint8_t> removed;        // per indexed position: awaiting compaction
    size_t removedCount = 0;
    std::unordered_map<PairKey, size_t, PairHash> pairs;          // live pair -> position
    std::unordered_map<uint64_t, std::vector<size_t>> bySide[2];  // element -> positions, ascending
};

// The scene's index, brought up to date with pairs appended since its last use.
RelationIndex& relationIndex(Scene& scene);

uint64_t elementKey(ElementRef e);

// The live pair (a, b, type), or null.
Relation* indexedPair(Scene& scene, ElementRef a, ElementRef b, int32_t type);

// Calls f(relation) for every live pair whose A (kA) or B (kB) element is e, in creation order.
template <class F>
void forEachPairOf(const Scene& scene, ElementRef e, PairSide side, F&& f)
{
    Scene& s = const_cast<Scene&>(scene);
    RelationIndex& index = relationIndex(s);
    auto it = index.bySide[static_cast<int>(side)].find(elementKey(e));
    if (it == index.bySide[static_cast<int>(side)].end()) return;
    // By position, not by iterator: f may evaluate other elements, which reads the index again.
    const std::vector<size_t>& positions = it->second;
    for (size_t k = 0; k < positions.size(); ++k) {
        size_t pos = positions[k];
        if (!index.removed[pos]) f(s.relations[pos]);
    }
}

// The positions of every live pair the element is in, on either side, ascending.
std::vector<size_t> pairPositionsOf(Scene& scene, ElementRef e);

// Marks the pair at the position removed; it leaves Scene::relations at the next compaction.
void removePairAt(Scene& scene, size_t position);

// Erases the marked pairs from Scene::relations, keeping the order of the others.
void compactRelations(Scene& scene);

}  // namespace zrsim

#endif  // ZR_HOST_SIM_RELATION_INDEX_H
