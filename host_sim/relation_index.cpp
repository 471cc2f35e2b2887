// The index over a scene's relation pairs. See relation_index.h for what it keeps and when.
#include "relation_index.h"

#include <algorithm>
#include <memory>

namespace zrsim {

namespace {

RelationIndex::PairKey keyOf(const Relation& r)
{
    return {r.aChapter, r.aId, r.bChapter, r.bId, r.type};
}

void take(RelationIndex& index, const Relation& r, size_t position)
{
    // The first of two equal pairs is the one found, as a walk in creation order found it.
    index.pairs.emplace(keyOf(r), position);
    index.bySide[static_cast<int>(PairSide::kA)][elementKey({r.aChapter, r.aId})].push_back(position);
    index.bySide[static_cast<int>(PairSide::kB)][elementKey({r.bChapter, r.bId})].push_back(position);
    index.removed.push_back(0);
}

void clear(RelationIndex& index)
{
    index.indexed = 0;
    index.removed.clear();
    index.removedCount = 0;
    index.pairs.clear();
    for (auto& side : index.bySide) side.clear();
}

}  // namespace

// Ids run in sequence, so each word is mixed in fully before the next one joins.
size_t RelationIndex::PairHash::operator()(const PairKey& k) const
{
    uint64_t h = 0;
    for (int32_t v : {k.aChapter, k.aId, k.bChapter, k.bId, k.type}) {
        h = (h ^ static_cast<uint32_t>(v)) + 0x9e3779b97f4a7c15ull;
        h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
        h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
        h ^= h >> 31;
    }
    return static_cast<size_t>(h);
}

uint64_t elementKey(ElementRef e)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(e.chapter)) << 32) | static_cast<uint32_t>(e.id);
}

RelationIndex& relationIndex(Scene& scene)
{
    if (!scene.relationIndex) scene.relationIndex = std::make_shared<RelationIndex>();
    RelationIndex& index = *scene.relationIndex;
    // A vector shorter than what was indexed was replaced or cut from outside: start again.
    if (index.indexed > scene.relations.size()) clear(index);
    for (; index.indexed < scene.relations.size(); ++index.indexed)
        take(index, scene.relations[index.indexed], index.indexed);
    return index;
}

Relation* indexedPair(Scene& scene, ElementRef a, ElementRef b, int32_t type)
{
    RelationIndex& index = relationIndex(scene);
    auto it = index.pairs.find({a.chapter, a.id, b.chapter, b.id, type});
    if (it == index.pairs.end()) return nullptr;
    return &scene.relations[it->second];
}

std::vector<size_t> pairPositionsOf(Scene& scene, ElementRef e)
{
    std::vector<size_t> out;
    Relation* base = scene.relations.data();
    auto add = [&](Relation& r) { out.push_back(static_cast<size_t>(&r - base)); };
    forEachPairOf(scene, e, PairSide::kA, add);
    forEachPairOf(scene, e, PairSide::kB, add);
    // A pair of the element with itself is listed on both sides.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void removePairAt(Scene& scene, size_t position)
{
    RelationIndex& index = relationIndex(scene);
    if (position >= index.indexed || index.removed[position]) return;
    index.removed[position] = 1;
    ++index.removedCount;
    auto it = index.pairs.find(keyOf(scene.relations[position]));
    if (it != index.pairs.end() && it->second == position) index.pairs.erase(it);
}

void compactRelations(Scene& scene)
{
    if (!scene.relationIndex || scene.relationIndex->removedCount == 0) return;
    RelationIndex& index = *scene.relationIndex;
    size_t kept = 0;
    for (size_t i = 0; i < scene.relations.size(); ++i) {
        if (i < index.indexed && index.removed[i]) continue;
        if (kept != i) scene.relations[kept] = scene.relations[i];
        ++kept;
    }
    scene.relations.resize(kept);
    // Positions have moved: the next use indexes the compacted vector afresh.
    clear(index);
}

}  // namespace zrsim
