/*
 * Keeps the board's document as shared, immutable pieces: a 24-bit background and an object list.
 * Commands copy these pieces, change the copy and swap it in through Commit, after SaveStep has
 * stored the previous pieces in the undo list. Open uses the page's newest undo caption to choose
 * between a fresh visit and re-editing a stored record. LoadRecordObjects then decodes that
 * record's objects once the window has shown. WriteBack flattens the objects onto a clone of the
 * background, rewrites the page's undo captions and image, and outside standalone mode stores a
 * new record under a tick-based key; Cancel instead returns the undo history to the record being
 * re-edited.
 */
#include "core/draw/board.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/draw/record.h"
#include "core/draw/render.h"

namespace cv::draw {

// Linear search by exact key that returns the first match, or null when no entry has the key. The
// pointer is owned by the entry's unique_ptr, so it survives the vector growing but not the entry
// being erased.
Record* FindRecord(RecordList& list, const std::string& key) {
  for (RecordEntry& e : list)
    if (e.key == key) return e.record.get();
  return nullptr;
}

// The key is the fixed prefix followed by the tick count in decimal; captions are matched against
// this text, so two write-backs with the same tick produce the same key.
std::string RecordKey(uint64_t tick_count) { return std::string(kRecordKeyPrefix) + std::to_string(tick_count); }

// Divides the source scroll by its zoom to get image pixels, then scales to board view pixels at
// board_zoom. Example: source zoom 2 scrolled to x 300 gives image x 150, which is 75 at board
// zoom 0.5. A zero or negative source zoom yields the origin instead of dividing by it.
Point BoardScrollFor(const ViewPlace& source, double board_zoom) {
  if (source.zoom <= 0) return {};
  return {static_cast<int>(std::lround(source.x / source.zoom * board_zoom)),
          static_cast<int>(std::lround(source.y / source.zoom * board_zoom))};
}

std::optional<Point> SourceScrollAfterOk(Point board_scroll, double board_zoom) {
  // At a board zoom of 1 or more, the board scroll divided by the zoom is the image position, e.g.
  // scroll 400 at zoom 2 gives 200.
  if (board_zoom < 1) return std::nullopt;
  // The page's view is at 100 % by then: image pixels are its view pixels.
  return Point{static_cast<int>(std::lround(board_scroll.x / board_zoom)),
               static_cast<int>(std::lround(board_scroll.y / board_zoom))};
}

// The object list starts empty and shared, and the undo list gets the given budget; the background
// stays null until Open or SetBackground sets it, so background() needs one of them first.
Board::Board(GlyphSource* glyphs, UndoBudget budget)
    : glyphs_(glyphs), objects_(std::make_shared<const ObjectList>()),
      undo_(std::make_unique<UndoList>(budget)) {}

// Anything other than BGR24 is converted, so the board always works on three bytes per pixel,
// which FloodFill's indexing assumes. On failure the previous background is kept.
Status Board::SetBackground(ConstImageView image) {
  auto bg = image.format() == PixelFormat::kBgr24 ? Image::CopyOf(image) : ConvertFormat(image, PixelFormat::kBgr24);
  if (!bg) return Fail(bg.error());
  try {
    background_ = std::make_shared<const Image>(std::move(bg.value()));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for the background");
  }
  return Status::Ok();
}

// The records list is remembered even on a fresh visit. Only the newest undo caption is looked up;
// when no record carries that key, the board opens on a plain copy of the page's image.
Status Board::Open(PageSide& page, RecordList& records) {
  records_ = &records;
  const auto captions = page.undo_captions();
  Record* rec = captions.empty() ? nullptr : FindRecord(records, captions.back());
  if (!rec) return SetBackground(page.image());
  // A record that kept its own unflattened background reuses it; otherwise the background is the
  // picture the page's top undo step would restore.
  if (rec->base) {
    background_ = rec->base;
  } else {
    auto before = page.TopUndoImage();
    if (!before) return Fail(before.error());
    if (Status s = SetBackground(before->view()); !s) return s;
  }
  try {
    // Only the encoded bytes are kept here and decoding waits for LoadRecordObjects. If this copy
    // fails, record_ is still null, so the board carries on as a fresh visit over the chosen
    // background.
    pending_objects_ = rec->objects;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for the stored objects");
  }
  record_ = rec;
  record_key_ = captions.back();
  // The record's undo history moves into the board and its stored index is reset to -1, since the
  // history now lives here until Cancel or WriteBack hands it back. visit_start_index_ remembers
  // where this visit began, for Cancel.
  if (rec->undo) undo_ = std::move(rec->undo);
  undo_->set_index(rec->undo_index);
  rec->undo_index = -1;
  visit_start_index_ = undo_->index();
  return Status::Ok();
}

// Called when the window shows, between Open and LoadRecordObjects.
void Board::Shown() { undo_->MarkEarlierVisit(); }

Status Board::LoadRecordObjects() {
  // Does nothing on a fresh visit or once the bytes were consumed, so a second call is harmless. A
  // nonzero record offset is added to every decoded object before the list replaces the current
  // one.
  if (!record_ || pending_objects_.empty()) return Status::Ok();
  auto list = ReadObjects(pending_objects_);
  if (!list) return Fail(list.error());
  if (record_->offset.x != 0 || record_->offset.y != 0)
    for (Object& o : *list) MoveObject(o, record_->offset.x, record_->offset.y);
  try {
    objects_ = std::make_shared<const ObjectList>(std::move(list.value()));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for the stored objects");
  }
  // Loading stored objects is not an edit: flags and selection reset so that OK without changes
  // writes nothing unless the record is forced.
  pending_objects_.clear();
  selection_.clear();
  objects_changed_ = false;
  return Status::Ok();
}

Result<bool> Board::WriteBack(PageSide& page, RecordList& records, uint64_t tick, bool standalone) {
  // Returns false with the page untouched when nothing changed, unless the re-edited record is
  // marked forced.
  if (!changed() && !(record_ && record_->forced)) return false;
  try {
    const std::string key = RecordKey(tick);
    // The background counts as touched when this visit changed it directly or when the undo list
    // reports a background-changing step up to its current index.
    const bool background_touched = background_changed_ || undo_->any_changed_background_up_to_index();
    // Everything that can fail is prepared before the page is touched.
    std::unique_ptr<Record> fresh;
    if (!standalone) {
      auto bytes = WriteObjects(*objects_);
      if (!bytes) return Fail(bytes.error());
      fresh = std::make_unique<Record>();
      fresh->objects = std::move(bytes.value());
      // The unflattened background is stored only when it differs from what the page's undo step
      // would give, or when the old record already carried one; base_carried_over notes the latter
      // case.
      if (background_touched || (record_ && record_->base)) {
        fresh->base = background_;
        fresh->base_carried_over = record_ && record_->base;
      }
    }
    // The flattened picture is built on a clone, so a failed flatten leaves both board and page
    // unchanged.
    auto result = background_->Clone();
    if (!result) return Fail(result.error());
    if (Status s = FlattenInto(result.value(), *objects_, glyphs_); !s) return Fail(s.error());
    Image& target = page.image();
    // Only a 32-bit page image on a fresh visit with an untouched background takes this path; the
    // second flatten onto its own pixels replaces the 24-bit result.
    const bool keep_alpha = target.format() == PixelFormat::kBgra32 && !record_ && !background_touched;
    if (keep_alpha) {
      // Flattened straight into the page's own pixels: a 32-bit image keeps its alpha outside.
      auto copy = target.Clone();
      if (!copy) return Fail(copy.error());
      if (Status s = FlattenInto(copy.value(), *objects_, glyphs_); !s) return Fail(s.error());
      result = std::move(copy.value());
    }

    // Re-editing adds no page undo step. Every caption that refers to the old key after a '*' is
    // rewritten to the new key, the newest caption becomes the new key itself, and redo is
    // cleared. Example: with old key K and new key N, caption "A*K" becomes "A*N".
    if (record_) {
      const std::string old_key = record_key_;
      auto captions = page.undo_captions();
      for (size_t i = 0; i < captions.size(); ++i) {
        const std::string from = "*" + old_key;
        size_t at = captions[i].find(from);
        if (at == std::string::npos) continue;
        std::string c = captions[i];
        while (at != std::string::npos) {
          c.replace(at, from.size(), "*" + key);
          // The search resumes past the inserted text, whose length is the key plus its '*', so
          // the replacement is not scanned again.
          at = c.find(from, at + key.size() + 1);
        }
        page.SetUndoCaption(i, c);
      }
      if (!captions.empty()) page.SetUndoCaption(captions.size() - 1, key);
      page.ClearRedo();
    } else {
      // On a fresh visit the page saves an undo step captioned with the key. The caption below it
      // gets "*key" appended unless it already contains the key, which links the two steps for the
      // caption rewrite above.
      if (Status s = page.SaveUndoStep(key); !s) return Fail(s.error());
      const auto captions = page.undo_captions();
      if (captions.size() >= 2 && captions[captions.size() - 2].find(key) == std::string::npos)
        page.SetUndoCaption(captions.size() - 2, captions[captions.size() - 2] + "*" + key);
    }
    // The page's image is replaced only after its undo step and captions are in place.
    target = std::move(result.value());

    if (!standalone) {
      // The new record takes the board's undo history and its index, and the board continues with
      // an empty list. The old record's entry is erased before the new one is appended, and
      // record_ is cleared because it would now dangle.
      fresh->undo = std::move(undo_);
      fresh->undo_index = fresh->undo->index();
      undo_ = std::make_unique<UndoList>();
      if (record_) {
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const RecordEntry& e) { return e.record.get() == record_; }),
                      records.end());
      }
      records.push_back(RecordEntry{key, std::move(fresh)});
      record_ = nullptr;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory writing the drawing back");
  }
}

// Only a re-edit has something to restore. The undo list goes back to where the visit started, and
// the history and its index return to the record, so a later Open of that record resumes them. A
// fresh visit keeps nothing.
void Board::Cancel() {
  if (!record_) return;
  undo_->RestoreEarlierVisit(visit_start_index_);
  record_->undo_index = undo_->index();
  record_->undo = std::move(undo_);
  undo_ = std::make_unique<UndoList>();
  record_ = nullptr;
}

// ---- Selection ----

void Board::Select(int index, bool add) {
  // Out-of-range indices are ignored. Without add the selection becomes just this index; with add,
  // an index already present is not added twice.
  if (index < 0 || index >= static_cast<int>(objects_->size())) return;
  if (!add) selection_.clear();
  if (!IsSelected(index)) selection_.push_back(index);
}

void Board::SelectAll() {
  selection_.clear();
  for (int i = 0; i < static_cast<int>(objects_->size()); ++i) selection_.push_back(i);
}

bool Board::IsSelected(int index) const {
  return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
}

std::vector<const Object*> Board::Selected() const {
  std::vector<const Object*> out;
  // The pointers point into the current object list, so they should not be kept past the next
  // command or undo, which can replace that list.
  for (int i : selection_) out.push_back(&(*objects_)[i]);
  return out;
}

// ---- Commands ----

Result<std::shared_ptr<ObjectList>> Board::CopyObjects() const {
  try {
    return std::make_shared<ObjectList>(*objects_);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

// No undo step is saved here; callers save one first through SaveStep or BeginChange.
void Board::Commit(std::shared_ptr<ObjectList> list) {
  objects_ = std::move(list);
  objects_changed_ = true;
}

// The undo list receives the current, pre-change objects and background, so the step brings back
// the state before the command.
Status Board::SaveStep(bool touches_background) {
  return undo_->Save(objects_, background_, touches_background);
}

// The step is saved before Commit, so it holds the list without the new object. The new object
// sits at the last index, on top, and becomes the only selection.
Result<int> Board::AddObject(Object o) {
  try {
    auto list = CopyObjects();
    if (!list) return Fail(list.error());
    (*list)->push_back(std::move(o));
    if (Status s = SaveStep(false); !s) return Fail(s.error());
    const int index = static_cast<int>((*list)->size()) - 1;
    Commit(std::move(list.value()));
    selection_ = {index};
    return index;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

Status Board::DeleteSelected() {
  if (selection_.empty()) return Status::Ok();
  try {
    auto list = CopyObjects();
    if (!list) return Fail(list.error());
    // Indices are erased from highest to lowest so each erase leaves the positions still to come
    // unchanged. Example: selection {1, 3} erases 3, then 1.
    std::vector<int> doomed = selection_;
    std::sort(doomed.rbegin(), doomed.rend());
    for (int i : doomed) (*list)->erase((*list)->begin() + i);
    if (Status s = SaveStep(false); !s) return s;
    Commit(std::move(list.value()));
    selection_.clear();
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

Status Board::BeginChange(bool touches_background) { return SaveStep(touches_background); }

// Unlike the other commands, this fails on an out-of-range index and saves no step of its own.
Status Board::ReplaceObject(int index, Object o) {
  if (index < 0 || index >= static_cast<int>(objects_->size())) return Fail("no such object");
  try {
    if (objects_.use_count() == 1) {
      // Nobody else holds this list (the undo step holds the one before the change).
      const_cast<ObjectList&>(*objects_)[index] = std::move(o);
      objects_changed_ = true;
      return Status::Ok();
    }
    // A shared list, such as the one the step from BeginChange now holds, is copied so its other
    // holder keeps the old objects.
    auto list = CopyObjects();
    if (!list) return Fail(list.error());
    (**list)[index] = std::move(o);
    Commit(std::move(list.value()));
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

Status Board::MoveSelected(int dx, int dy, bool save_step) {
  // An empty selection or a zero move adds no step. With save_step false, a drag that already
  // called BeginChange can move repeatedly without adding steps.
  if (selection_.empty() || (dx == 0 && dy == 0)) return Status::Ok();
  try {
    auto list = CopyObjects();
    if (!list) return Fail(list.error());
    for (int i : selection_) MoveObject((**list)[i], dx, dy);
    if (save_step)
      if (Status s = SaveStep(false); !s) return s;
    Commit(std::move(list.value()));
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

Status Board::ResizeSelected(int dw, int dh) {
  // Every selected object qualifies. When a width or height is negative the delta is negated, so a
  // positive dw or dh always grows the extent's magnitude. Polyline points are then rescaled to
  // the new rectangle.
  return ChangeSelected([](const Object&) { return true; },
                        [&](Object& o) {
                          const Object before = o;
                          if (dw) o.x2 += o.width() < 0 ? -dw : dw;
                          if (dh) o.y2 += o.height() < 0 ? -dh : dh;
                          FitPointsToRect(before, o);
                        });
}

Status Board::BringToFront(int index) {
  // An object already on top, at the last index, or an out-of-range index changes nothing. The
  // rotation moves the object to the end and shifts those above it down, e.g. [A,B,C] with index 0
  // gives [B,C,A].
  if (index < 0 || index + 1 >= static_cast<int>(objects_->size())) return Status::Ok();
  auto list = CopyObjects();
  if (!list) return Fail(list.error());
  std::rotate((*list)->begin() + index, (*list)->begin() + index + 1, (*list)->end());
  if (Status s = SaveStep(false); !s) return s;
  Commit(std::move(list.value()));
  selection_ = {static_cast<int>(objects_->size()) - 1};
  return Status::Ok();
}

Status Board::SendToBack(int index) {
  // Rotating the first index+1 elements brings the object to index 0 and shifts those below it up,
  // e.g. [A,B,C] with index 2 gives [C,A,B].
  if (index <= 0 || index >= static_cast<int>(objects_->size())) return Status::Ok();
  auto list = CopyObjects();
  if (!list) return Fail(list.error());
  std::rotate((*list)->begin(), (*list)->begin() + index, (*list)->begin() + index + 1);
  if (Status s = SaveStep(false); !s) return s;
  Commit(std::move(list.value()));
  selection_ = {0};
  return Status::Ok();
}

Status Board::AlignSelected(draw::Align how) {
  // The first object in selection order is the reference. When AlignObjects declines, because the
  // reference has zero extent for a size mode, the copy is dropped and no step is saved.
  if (selection_.size() < 2) return Status::Ok();
  auto list = CopyObjects();
  if (!list) return Fail(list.error());
  std::vector<Object*> sel;
  for (int i : selection_) sel.push_back(&(**list)[i]);
  if (!AlignObjects(sel, how)) return Status::Ok();
  if (Status s = SaveStep(false); !s) return s;
  Commit(std::move(list.value()));
  return Status::Ok();
}

Status Board::ReverseSelected() {
  // Only objects that CanReverse accepts change; when none do, no step is saved.
  return ChangeSelected([](const Object& o) { return CanReverse(o); }, [](Object& o) { ReverseDirection(o); });
}

Status Board::Straighten(int index) {
  // Only a bent object changes. The step is saved here because ReplaceObject saves none.
  if (index < 0 || index >= static_cast<int>(objects_->size()) || !(*objects_)[index].bend) return Status::Ok();
  Object o = (*objects_)[index];
  o.bend.reset();
  if (Status s = SaveStep(false); !s) return s;
  return ReplaceObject(index, std::move(o));
}

// Only image objects change: the second corner is placed so the box has the image's own pixel size
// from the first corner.
Status Board::ActualSize(int index) {
  if (index < 0 || index >= static_cast<int>(objects_->size())) return Status::Ok();
  Object o = (*objects_)[index];
  if (!o.image) return Status::Ok();
  o.x2 = o.x1 + o.image->width();
  o.y2 = o.y1 + o.image->height();
  if (Status s = SaveStep(false); !s) return s;
  return ReplaceObject(index, std::move(o));
}

Status Board::Flatten(std::vector<int> which) {
  // An empty which means every object. Duplicates are removed so the sorted list works with
  // binary_search, and indices out of range match nothing. The chosen objects are painted in
  // z-order onto a background clone, while the rest stay as objects.
  if (objects_->empty()) return Status::Ok();
  if (which.empty())
    for (int i = 0; i < static_cast<int>(objects_->size()); ++i) which.push_back(i);
  std::sort(which.begin(), which.end());
  which.erase(std::unique(which.begin(), which.end()), which.end());
  try {
    ObjectList chosen;
    auto rest = std::make_shared<ObjectList>();
    for (int i = 0; i < static_cast<int>(objects_->size()); ++i) {
      if (std::binary_search(which.begin(), which.end(), i)) chosen.push_back((*objects_)[i]);
      else rest->push_back((*objects_)[i]);
    }
    auto bg = background_->Clone();
    if (!bg) return Fail(bg.error());
    if (Status s = FlattenInto(bg.value(), chosen, glyphs_); !s) return s;
    auto shared = std::make_shared<const Image>(std::move(bg.value()));
    // The step is saved after the fallible painting and before the swap, with the background
    // flagged so undo brings it back.
    if (Status s = SaveStep(true); !s) return s;
    background_ = std::move(shared);
    Commit(std::move(rest));
    background_changed_ = true;
    selection_.clear();
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

Status Board::FloodFill(int x, int y, uint32_t colour) {
  const Image& src = *background_;
  // Seeds outside the background do nothing. Bits 16 to 23 of colour go into pixel byte 0 and its
  // low byte into byte 2. Filling with the seed's own colour returns early; otherwise filled
  // pixels would still match and the loop would never end.
  if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) return Status::Ok();
  try {
    auto copy = src.Clone();
    if (!copy) return Fail(copy.error());
    Image& im = copy.value();
    const uint8_t* seed = im.row(y) + x * 3;
    const uint8_t want[3] = {seed[0], seed[1], seed[2]};
    const uint8_t fill[3] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour)};
    if (want[0] == fill[0] && want[1] == fill[1] && want[2] == fill[2]) return Status::Ok();
    auto matches = [&](int px, int py) {
      const uint8_t* p = im.row(py) + px * 3;
      return p[0] == want[0] && p[1] == want[1] && p[2] == want[2];
    };
    // Scanline fill: each run is filled once and its neighbours' rows queued.
    std::vector<Point> stack{{x, y}};
    while (!stack.empty()) {
      const Point p = stack.back();
      stack.pop_back();
      if (!matches(p.x, p.y)) continue;
      int l = p.x, r = p.x;
      while (l > 0 && matches(l - 1, p.y)) --l;
      while (r + 1 < im.width() && matches(r + 1, p.y)) ++r;
      for (int i = l; i <= r; ++i) std::copy(fill, fill + 3, im.row(p.y) + i * 3);
      for (int ny : {p.y - 1, p.y + 1}) {
        if (ny < 0 || ny >= im.height()) continue;
        bool in_run = false;
        for (int i = l; i <= r; ++i) {
          const bool m = matches(i, ny);
          if (m && !in_run) stack.push_back({i, ny});
          in_run = m;
        }
      }
    }
    // The step is saved only after the fill succeeds, so a failed clone adds no step.
    auto shared = std::make_shared<const Image>(std::move(im));
    if (Status s = SaveStep(true); !s) return s;
    background_ = std::move(shared);
    background_changed_ = true;
    return Status::Ok();
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

Status Board::RenumberSelectedStamps(int value) {
  // Values are clamped to 0..99, and only stamps whose number differs are changed. A failure of
  // ChangeSelected itself is returned; otherwise failed, which holds the last RegenerateStamp
  // failure.
  value = std::clamp(value, 0, 99);
  Status failed;
  Status s = ChangeSelected([&](const Object& o) { return o.number && o.number_value != value; },
                            [&](Object& o) {
                              o.number_value = value;
                              if (Status r = RegenerateStamp(o, glyphs_); !r) failed = r;
                            });
  return s ? failed : s;
}

Status Board::Apply(const UndoStep& step) {
  // Each piece a step carries replaces the board's. The objects flag is set even when only the
  // background came back, and the selection is cleared because its indices may no longer fit.
  if (step.background) {
    background_ = step.background;
    background_changed_ = true;
  }
  if (step.objects) objects_ = step.objects;
  objects_changed_ = true;
  selection_.clear();
  return Status::Ok();
}

Status Board::Undo() {
  if (!undo_->can_undo()) return Status::Ok();
  // The undo list receives the current state so it can redo it later; a null step means it could
  // not store that state.
  const UndoStep* step = undo_->Undo(objects_, background_);
  if (!step) return Fail("out of memory for undo");
  return Apply(*step);
}

Status Board::Redo() {
  // Nothing to redo gives a null step and an ok status.
  const UndoStep* step = undo_->Redo();
  if (!step) return Status::Ok();
  return Apply(*step);
}

// Only stamp objects count. With none, 1 is offered, and anything from 99 up gives 99.
int Board::NextStampNumber() const {
  int highest = 0;
  for (const Object& o : *objects_)
    if (o.number) highest = std::max(highest, o.number_value);
  return std::clamp(highest + 1, 0, 99);
}

}  // namespace cv::draw
