/* Declarations of every call of the host's plug-in interface SAA.
 *
 * Every call returns a HostStatus, 0 for success. The scene (by address) comes first for calls on
 * the scene's contents; the custom context first for custom-context, dialog-item, text-list,
 * pulldown and popup calls and SAA_sceneRefresh; the custom-value list first for the custom-value
 * calls; outputs come last, by address. Lists are read in two calls (a count, then the first n
 * entries into a caller array), strings in two calls (the length without terminator, then the
 * text into a buffer of that length plus one; a getter writes at most size - 1 characters and a
 * terminator). Unless a contract says otherwise, a call that fails changes nothing it was given:
 * 2 = bad or empty handle, 3 = wrong kind of element or curve type, 4 = bad count, index or size.
 */
#ifndef ZR_HOST_SAA_H
#define ZR_HOST_SAA_H

#include "saa_types.h"

#if defined(_WIN32)
#  if defined(ZR_SAA_BUILDING_HOST)
#    define SAA_API __declspec(dllexport)
#  else
#    define SAA_API __declspec(dllimport)
#  endif
#else
#  define SAA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Custom context, custom values, custom operators ---------------------------------------- */

/* Attaches the record to the context's instance slot; SAA_customContextGetInstanceData gives it back. */
SAA_API HostStatus SAA_customContextSetInstanceData(CustomContext context, void* record);
/* Writes the attached record, or null when none is attached; 0 either way. */
SAA_API HostStatus SAA_customContextGetInstanceData(CustomContext context, void** record);
/* Writes the number of the effect's arguments (the selection when it was applied). */
SAA_API HostStatus SAA_customContextGetNbArguments(CustomContext context, int32_t* n);
/* Writes the first n arguments in order; a slot whose element no longer exists is left unchanged. */
SAA_API HostStatus SAA_customContextGetArguments(CustomContext context, int32_t n, ElementHandle* arguments);
/* Writes the total number of results over all result lines. */
SAA_API HostStatus SAA_customContextGetNbResults(CustomContext context, int32_t* n);
/* Writes the first n results in line order; slots beyond the results are left unchanged. */
SAA_API HostStatus SAA_customContextGetResults(CustomContext context, int32_t n, ElementHandle* results);
/* Writes the number of result lines. */
SAA_API HostStatus SAA_customContextGetNbResultLines(CustomContext context, int32_t* lines);
/* Writes the element count of each of the first `lines` result lines. */
SAA_API HostStatus SAA_customContextGetResultOccurrences(CustomContext context, int32_t lines, int32_t* occurrences);
/* Makes result line `index` hold the element alone; kept with the scene. */
SAA_API HostStatus SAA_customContextSetResult(CustomContext context, int32_t index, const ElementHandle* element);
/* Appends the element to result line `index`; kept with the scene. */
SAA_API HostStatus SAA_customContextAddResult(CustomContext context, int32_t index, const ElementHandle* element);
/* Writes the context's state (ContextState): 0 first init, 1 loaded scene, 2 update, 7 save. */
SAA_API HostStatus SAA_customContextGetState(CustomContext context, int32_t* state);
/* Writes the index of the result being evaluated in an update. */
SAA_API HostStatus SAA_customContextGetCurrentResultIndex(CustomContext context, int32_t* index);
/* Writes the effect's icon element, the same across scene save and load. */
SAA_API HostStatus SAA_customContextGetIcon(CustomContext context, ElementHandle* icon);
/* Writes the instance's custom-value list, kept in step with the dialog items. */
SAA_API HostStatus SAA_customContextGetCustomValueList(CustomContext context, CustomValueList* list);
/* Writes the length of the string value without terminator; 1 when the keyword is missing or not a string. */
SAA_API HostStatus SAA_cusvalGetStringLength(CustomValueList list, const char* keyword, int32_t* length);
/* Writes the string value and a terminator into the buffer; 1 when the keyword is missing or not a string. */
SAA_API HostStatus SAA_cusvalGetStringValue(CustomValueList list, const char* keyword, int32_t size, char* buffer);
/* Writes the integer value; 1 when the keyword is missing or not a number. */
SAA_API HostStatus SAA_cusvalGetIntValue(CustomValueList list, const char* keyword, int32_t* value);
/* Writes the 32-bit float value; 1 when the keyword is missing or not a number. */
SAA_API HostStatus SAA_cusvalGetFloatValue(CustomValueList list, const char* keyword, float* value);
/* Writes the 16-bit state value (on/off or radio state); 1 when the keyword is missing or not a number. */
SAA_API HostStatus SAA_cusvalGetStateValue(CustomValueList list, const char* keyword, int16_t* state);
/* Sets the evaluation mode of the operator whose entry point is running: 1 update on every evaluation, 0 not. */
SAA_API HostStatus SAA_cusOperatorSetAutoUpdate(int32_t flag);
/* Writes the function curve of the icon's numeric custom value `keyword`, creating it empty when missing. */
SAA_API HostStatus SAA_cusOperatorFcurveGet(SceneHandle* scene, const ElementHandle* icon, const char* keyword, ElementHandle* curve);
/* Registers callback(context, curve, record) on the operator curve `keyword`, called after that curve changes, until cleanup. Shape chosen: the two leading values are plain int32 and passed as 0. */
SAA_API HostStatus SAA_cusOperatorAddFcurveCallback(int32_t reserved1, int32_t reserved2, const char* keyword, CustomContext context, FcurveCallback callback, void* record);
/* Writes the number of elements the host lists as instances of effect `name` of host module `module`. */
SAA_API HostStatus SAA_cusOperatorGetNbInstances(SceneHandle* scene, const char* module, const char* name, int32_t* n);
/* Writes the first n of those instance elements. */
SAA_API HostStatus SAA_cusOperatorGetInstances(SceneHandle* scene, const char* module, const char* name, int32_t n, ElementHandle* instances);

/* ---- Dialog items, text lists, pulldowns, popups ----------------------------------------------- */

/* Registers callback(context, item, record) for one item of the open dialog, replacing an earlier one; called on user changes only. */
SAA_API HostStatus SAA_dialogitemAddCallback(CustomContext context, int32_t item, DialogCallback callback, void* record);
/* Writes the item's integer value. */
SAA_API HostStatus SAA_dialogitemGetIntValue(CustomContext context, int32_t item, int32_t* value);
/* Sets the item's integer value; fires no callback. */
SAA_API HostStatus SAA_dialogitemSetIntValue(CustomContext context, int32_t item, int32_t value);
/* Writes the item's float value. */
SAA_API HostStatus SAA_dialogitemGetFloatValue(CustomContext context, int32_t item, float* value);
/* Sets the item's float value; fires no callback. */
SAA_API HostStatus SAA_dialogitemSetFloatValue(CustomContext context, int32_t item, float value);
/* Writes the item's 16-bit toggle or radio state. */
SAA_API HostStatus SAA_dialogitemGetStateValue(CustomContext context, int32_t item, int16_t* state);
/* Sets the item's 16-bit toggle or radio state; fires no callback. */
SAA_API HostStatus SAA_dialogitemSetStateValue(CustomContext context, int32_t item, int16_t state);
/* Writes the length without terminator of the item's text: entry `sub` of a text list, 0 for a text field. */
SAA_API HostStatus SAA_dialogitemGetStringLength(CustomContext context, int32_t item, int32_t sub, int32_t* length);
/* Writes that text and a terminator into the buffer. */
SAA_API HostStatus SAA_dialogitemGetStringValue(CustomContext context, int32_t item, int32_t sub, int32_t size, char* buffer);
/* Shows the text in the item (sub 0 for a text field); fires no callback. */
SAA_API HostStatus SAA_dialogitemSetStringValue(CustomContext context, int32_t item, int32_t sub, const char* text);
/* Greys the item out (1) or makes it usable (0). Shape chosen: 16-bit flag, as its getter. */
SAA_API HostStatus SAA_dialogitemSetSensitivity(CustomContext context, int32_t item, int16_t flag);
/* Writes the sensitivity last set (1 greyed, 0 usable; default 0). Shape chosen: 16-bit flag. */
SAA_API HostStatus SAA_dialogitemGetSensitivity(CustomContext context, int32_t item, int16_t* flag);
/* Enables (1) or disables (0) the item. Shape chosen: 16-bit flag. */
SAA_API HostStatus SAA_dialogitemSetEnabledState(CustomContext context, int32_t item, int16_t flag);
/* Shows (1) or hides (0) the item. Shape chosen: 16-bit flag. */
SAA_API HostStatus SAA_dialogitemSetVisibility(CustomContext context, int32_t item, int16_t flag);
/* Removes every entry of the text list. */
SAA_API HostStatus SAA_textlistClear(CustomContext context, int32_t item);
/* Sets the list's ListSelectionMode: 1 several entries selectable, 0 one. */
SAA_API HostStatus SAA_textlistSetSelectionMode(CustomContext context, int32_t item, int32_t mode);
/* Inserts an entry with the text at position 0 to count (count appends); 4 for any other position. */
SAA_API HostStatus SAA_textlistCreateItem(CustomContext context, int32_t item, int32_t position, const char* text);
/* Removes the entry at the position; later entries move down by one. */
SAA_API HostStatus SAA_textlistDestroyItem(CustomContext context, int32_t item, int32_t position);
/* Writes the number of entries. */
SAA_API HostStatus SAA_textlistGetNb(CustomContext context, int32_t item, int32_t* n);
/* Writes the number of selected entries. */
SAA_API HostStatus SAA_textlistGetNbSelected(CustomContext context, int32_t item, int32_t* n);
/* Writes the positions of the first n selected entries, ascending. */
SAA_API HostStatus SAA_textlistGetSelected(CustomContext context, int32_t item, int32_t n, int32_t* positions);
/* Selects (flag 1) or deselects (flag 0) the n entries at the positions; in mode 0 a selection clears the others; fires no callback. */
SAA_API HostStatus SAA_textlistSetSelected(CustomContext context, int32_t item, int32_t flag, int32_t n, const int32_t* positions);
/* Selects entry `entry` of the pulldown. */
SAA_API HostStatus SAA_pulldownSetSelected(CustomContext context, int32_t item, int32_t entry);
/* Writes the pulldown's selected entry (default 0). */
SAA_API HostStatus SAA_pulldownGetSelected(CustomContext context, int32_t item, int32_t* entry);
/* Opens the named popup dialog over the current one, runs its setup entry point and returns once it has closed; 1 for an unknown popup. */
SAA_API HostStatus SAA_dialogPopup(CustomContext context, const char* name);

/* ---- Status bar, error filter, interface revision ---------------------------------------------- */

/* Shows the text on the status bar at StatusLevel 1, 2 or 3. */
SAA_API HostStatus SAA_statusBarSet(const char* text, int32_t level);
/* Sets the host's error filter; changes nothing else. */
SAA_API HostStatus SAA_errorSetFilter(int32_t filter);
/* Declares the interface revision the caller was built for ("SDKv1.80.4", "SDKv1.82.0", "SDKv1.82.1"); 1 for any other. */
SAA_API HostStatus SAA_sceneInitInternal(const char* revision);

/* ---- Scene, play and render control, frames, update lists, selection ---------------------------- */

/* Fills the record of the current scene (the one last made current). */
SAA_API HostStatus SAA_sceneGetCurrent(SceneHandle* scene);
/* Makes a new empty scene and fills its record; the current scene is unchanged. */
SAA_API HostStatus SAA_sceneCreate(SceneHandle* scene);
/* Loads scene file `name` of the database into that scene; 5 when the file is missing or unreadable. Database first. */
SAA_API HostStatus SAA_sceneLoad(DatabaseHandle database, const char* name, SceneHandle* scene);
/* Makes the scene the current one; other scenes stay open. */
SAA_API HostStatus SAA_sceneSetCurrent(SceneHandle* scene);
/* Redraws the scene and the context's dialog; calls no entry point. */
SAA_API HostStatus SAA_sceneRefresh(CustomContext context);
/* Renders synchronously with the render-control settings through the first camera. */
SAA_API HostStatus SAA_sceneRender(SceneHandle* scene);
/* Writes the number of cameras. */
SAA_API HostStatus SAA_sceneGetNbCameras(SceneHandle* scene, int32_t* n);
/* Writes the first n cameras in scene order; 4 when n exceeds the count. */
SAA_API HostStatus SAA_sceneGetCameras(SceneHandle* scene, int32_t n, ElementHandle* cameras);
/* Writes the number of models. */
SAA_API HostStatus SAA_sceneGetNbModels(SceneHandle* scene, int32_t* n);
/* Writes the first n models in scene order; 4 when n exceeds the count. */
SAA_API HostStatus SAA_sceneGetModels(SceneHandle* scene, int32_t n, ElementHandle* models);
/* Writes the number of lights. */
SAA_API HostStatus SAA_sceneGetNbLights(SceneHandle* scene, int32_t* n);
/* Writes the first n lights in scene order; 4 when n exceeds the count. */
SAA_API HostStatus SAA_sceneGetLights(SceneHandle* scene, int32_t n, ElementHandle* lights);
/* Writes the play range's start frame. */
SAA_API HostStatus SAA_sceneGetPlayCtrlStartFrame(SceneHandle* scene, int32_t* frame);
/* Writes the play range's end frame. */
SAA_API HostStatus SAA_sceneGetPlayCtrlEndFrame(SceneHandle* scene, int32_t* frame);
/* Writes the current play frame. */
SAA_API HostStatus SAA_sceneGetPlayCtrlCurrentFrame(SceneHandle* scene, int32_t* frame);
/* Writes the play control's rate in frames per second. */
SAA_API HostStatus SAA_sceneGetPlayCtrlFrameRate(SceneHandle* scene, float* rate);
/* Moves the play frame (also to the same frame, forcing an evaluation); calls no entry point. */
SAA_API HostStatus SAA_sceneSetPlayCtrlCurrentFrame(SceneHandle* scene, int32_t frame);
/* Writes the render X resolution. */
SAA_API HostStatus SAA_sceneGetRenCtrlXRes(SceneHandle* scene, int32_t* xres);
/* Writes the render Y resolution. */
SAA_API HostStatus SAA_sceneGetRenCtrlYRes(SceneHandle* scene, int32_t* yres);
/* Writes the 16-bit Y-resolution auto flag. */
SAA_API HostStatus SAA_sceneGetRenCtrlYResAutoFlag(SceneHandle* scene, int16_t* flag);
/* Writes the length without terminator of the render output prefix. */
SAA_API HostStatus SAA_sceneGetRenCtrlRlePrefixLength(SceneHandle* scene, int32_t* length);
/* Writes the render output prefix and a terminator into the buffer. */
SAA_API HostStatus SAA_sceneGetRenCtrlRlePrefix(SceneHandle* scene, int32_t size, char* buffer);
/* Sets the render X resolution. */
SAA_API HostStatus SAA_sceneSetRenCtrlXRes(SceneHandle* scene, int32_t xres);
/* Sets the render Y resolution. */
SAA_API HostStatus SAA_sceneSetRenCtrlYRes(SceneHandle* scene, int32_t yres);
/* Sets the Y-resolution auto flag; 0 keeps the host from recomputing Y. */
SAA_API HostStatus SAA_sceneSetRenCtrlYResAutoFlag(SceneHandle* scene, int16_t flag);
/* Sets the render output prefix. */
SAA_API HostStatus SAA_sceneSetRenCtrlRlePrefix(SceneHandle* scene, const char* prefix);
/* Writes the frame's time in seconds at the play-control rate. */
SAA_API HostStatus SAA_frame2Seconds(SceneHandle* scene, int32_t frame, float* seconds);
/* Writes the frame of a time in seconds at the play-control rate, the inverse of SAA_frame2Seconds. */
SAA_API HostStatus SAA_seconds2Frame(SceneHandle* scene, float seconds, int32_t* frame);
/* Starts an evaluation list; writes nothing. */
SAA_API HostStatus SAA_updatelistGet(SceneHandle* scene);
/* Evaluates the element (its curves, parents and relation sources) at the time without moving the play frame. */
SAA_API HostStatus SAA_updatelistEvalElement(SceneHandle* scene, const ElementHandle* element, float time);
/* Evaluates the whole scene, custom values included, at the time; may run an operator's update. */
SAA_API HostStatus SAA_updatelistEvalScene(SceneHandle* scene, float time);
/* Ends the evaluation list. */
SAA_API HostStatus SAA_updatelistClear(SceneHandle* scene);
/* Writes the number of selected elements. */
SAA_API HostStatus SAA_selectlistGetNbElements(SceneHandle* scene, int32_t* n);
/* Writes the first n selected elements in selection order; 4 when n exceeds the count. */
SAA_API HostStatus SAA_selectlistGetElements(SceneHandle* scene, int32_t n, ElementHandle* elements);
/* Writes the selection mode: 0 single selection. */
SAA_API HostStatus SAA_selectlistGetMode(SceneHandle* scene, int32_t* mode);
/* Puts the n elements into the selection (flag 1) or takes them out of it (flag 0). */
SAA_API HostStatus SAA_selectlistSetElements(SceneHandle* scene, int32_t flag, int32_t n, const ElementHandle* elements);
/* Empties the selection. */
SAA_API HostStatus SAA_selectlistClear(SceneHandle* scene);

/* ---- Elements and user data --------------------------------------------------------------------- */

/* Writes 1 when the handle names a live element of this scene, else 0; always 0. */
SAA_API HostStatus SAA_elementIsValid(SceneHandle* scene, const ElementHandle* element, int16_t* valid);
/* Writes the element's Chapter (2 camera, 6 light, 7 material, 8 model, or another host class). */
SAA_API HostStatus SAA_elementGetChapter(SceneHandle* scene, const ElementHandle* element, int32_t* chapter);
/* Writes 1 when both handles name the same element of the scene, alive or not, else 0; always 0. Shape chosen: scene, two handles, 16-bit result. */
SAA_API HostStatus SAA_elementIsEqual(SceneHandle* scene, const ElementHandle* a, const ElementHandle* b, int16_t* equal);
/* Writes the length without terminator of the element's name. */
SAA_API HostStatus SAA_elementGetNameLength(SceneHandle* scene, const ElementHandle* element, int32_t* length);
/* Writes the element's name and a terminator into the buffer. */
SAA_API HostStatus SAA_elementGetName(SceneHandle* scene, const ElementHandle* element, int32_t size, char* buffer);
/* Names the element with exactly that text, duplicates allowed; non-zero when the name is refused. */
SAA_API HostStatus SAA_elementSetName(SceneHandle* scene, const ElementHandle* element, const char* name);
/* Writes the length without terminator of the element's prefix. */
SAA_API HostStatus SAA_elementGetPrefixLength(SceneHandle* scene, const ElementHandle* element, int32_t* length);
/* Writes the element's prefix and a terminator into the buffer. */
SAA_API HostStatus SAA_elementGetPrefix(SceneHandle* scene, const ElementHandle* element, int32_t size, char* buffer);
/* Writes the element's revision number. */
SAA_API HostStatus SAA_elementGetRevision(SceneHandle* scene, const ElementHandle* element, int32_t* revision);
/* Writes the element's selection type, 0 when it is not selected. Shape chosen: 32-bit code. */
SAA_API HostStatus SAA_elementGetSelectionType(SceneHandle* scene, const ElementHandle* element, int32_t* type);
/* Writes the element's wire-colour index. */
SAA_API HostStatus SAA_elementGetWireColor(SceneHandle* scene, const ElementHandle* element, int32_t* colour);
/* Sets the element's wire-colour index. */
SAA_API HostStatus SAA_elementSetWireColor(SceneHandle* scene, const ElementHandle* element, int32_t colour);
/* Sets the element's wire type (1 ghost). */
SAA_API HostStatus SAA_elementSetWireType(SceneHandle* scene, const ElementHandle* element, int32_t type);
/* Removes the element with its curves, from its parent, its relations and the selection; 2 for an empty or destroyed handle. */
SAA_API HostStatus SAA_elementDestroy(SceneHandle* scene, const ElementHandle* element);
/* Loads model file `file` of the database into the scene and writes its root; 5 when the file is missing. Database first. */
SAA_API HostStatus SAA_elementLoad(DatabaseHandle database, SceneHandle* scene, const char* file, ElementHandle* root);
/* Writes the size in bytes of the user data under the tag (0 allowed); 1 when the tag is absent. */
SAA_API HostStatus SAA_elementGetUserDataSize(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t* size);
/* Copies the user data under the tag as stored and writes its byte-order flag (non-zero: other byte order); 4 when size is too small. */
SAA_API HostStatus SAA_elementGetUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size, int16_t* swapped, void* buffer);
/* Stores the blob under the tag, replacing any earlier one, saved with the scene. Shape chosen: the fifth value is a plain int32, passed as 0. */
SAA_API HostStatus SAA_elementSetUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size, int32_t reserved, const void* data);
/* Removes the user data under the tag; 1 when the tag is absent. */
SAA_API HostStatus SAA_elementDestroyUserData(SceneHandle* scene, const ElementHandle* element, const char* tag);
/* Stores the blob under the tag in the same store as SAA_elementSetUserData. Shape chosen: the fifth value is a plain int32, passed as 0. */
SAA_API HostStatus SAA_modelSetUserData(SceneHandle* scene, const ElementHandle* element, const char* tag, int32_t size, int32_t reserved, const void* data);
/* Removes the user data under the tag from that store; 1 when the tag is absent. */
SAA_API HostStatus SAA_modelDestroyUserData(SceneHandle* scene, const ElementHandle* element, const char* tag);

/* ---- Models, nulls, splines, curves, meshes, patches, NURBS, faces, polygons, vertices ---------- */

/* Creates a null (model type 0) and writes it. */
SAA_API HostStatus SAA_nullCreate(SceneHandle* scene, ElementHandle* null_model);
/* Writes the model's ModelType. */
SAA_API HostStatus SAA_modelGetType(SceneHandle* scene, const ElementHandle* model, int32_t* type);
/* Writes the root of the element's hierarchy (the element itself for a root); also for cameras and lights. */
SAA_API HostStatus SAA_modelGetRoot(SceneHandle* scene, const ElementHandle* element, ElementHandle* root);
/* Writes the model's parent; 1 with the output left unchanged when it has none. */
SAA_API HostStatus SAA_modelGetParent(SceneHandle* scene, const ElementHandle* model, ElementHandle* parent);
/* Makes the child the parent's last child, keeping the child's global placement. */
SAA_API HostStatus SAA_modelSetParent(SceneHandle* scene, const ElementHandle* child, const ElementHandle* parent);
/* Detaches the child from its parent, making it a root. */
SAA_API HostStatus SAA_modelCutParent(SceneHandle* scene, const ElementHandle* child);
/* Writes the number of the model's direct children. */
SAA_API HostStatus SAA_modelGetNbChildren(SceneHandle* scene, const ElementHandle* model, int32_t* n);
/* Writes the first n direct children in the order they were parented. */
SAA_API HostStatus SAA_modelGetChildren(SceneHandle* scene, const ElementHandle* model, int32_t n, ElementHandle* children);
/* Removes the model and all its descendants. */
SAA_API HostStatus SAA_modelDestroyBranch(SceneHandle* scene, const ElementHandle* model);
/* Writes the model's scaling as last evaluated, in TransformSpace `space` (1 global, 0 local). */
SAA_API HostStatus SAA_modelGetScaling(SceneHandle* scene, const ElementHandle* model, int32_t space, float* x, float* y, float* z);
/* Writes the model's rotation (Euler angles, the unit of SAA_matrixCreateTransformations) in that space. */
SAA_API HostStatus SAA_modelGetRotation(SceneHandle* scene, const ElementHandle* model, int32_t space, float* x, float* y, float* z);
/* Writes the model's translation as last evaluated, in that space. */
SAA_API HostStatus SAA_modelGetTranslation(SceneHandle* scene, const ElementHandle* model, int32_t space, float* x, float* y, float* z);
/* Sets the model's static scaling in that space. Shape chosen: the two leading values are plain int32 flags passed on unchanged. */
SAA_API HostStatus SAA_modelSetScaling(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t b, int32_t space, float x, float y, float z);
/* Sets the model's static rotation in that space. Shape chosen: as SAA_modelSetScaling. */
SAA_API HostStatus SAA_modelSetRotation(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t b, int32_t space, float x, float y, float z);
/* Sets the model's static translation in that space. Shape chosen: as SAA_modelSetScaling. */
SAA_API HostStatus SAA_modelSetTranslation(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t b, int32_t space, float x, float y, float z);
/* Writes the model's matrix in that space: row vectors, translation in the fourth row. */
SAA_API HostStatus SAA_modelGetMatrix(SceneHandle* scene, const ElementHandle* model, int32_t space, Matrix4f matrix);
/* Sets the model's placement from the matrix in that space. Shape chosen: as SAA_modelSetScaling. */
SAA_API HostStatus SAA_modelSetMatrix(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t b, int32_t space, const Matrix4f matrix);
/* Writes the model's bounding box in its own coordinates. */
SAA_API HostStatus SAA_modelGetBoundingBox(SceneHandle* scene, const ElementHandle* model, float* min_x, float* min_y, float* min_z, float* max_x, float* max_y, float* max_z);
/* Writes the model's 16-bit node visibility. */
SAA_API HostStatus SAA_modelGetNodeVisibility(SceneHandle* scene, const ElementHandle* model, int16_t* visibility);
/* Sets the model's node visibility; 0 hides the node. */
SAA_API HostStatus SAA_modelSetNodeVisibility(SceneHandle* scene, const ElementHandle* model, int16_t visibility);
/* Writes the model's vertex count. */
SAA_API HostStatus SAA_modelGetNbVertices(SceneHandle* scene, const ElementHandle* model, int32_t* n);
/* Writes the first n vertices (x, y, z, w) in the model's own space; a and b select the vertex kind. */
SAA_API HostStatus SAA_modelGetVertices(SceneHandle* scene, const ElementHandle* model, int32_t a, int32_t b, int32_t n, VertexRecord* vertices);
/* Writes the 16-bit tagged flag of the first n vertices, non-zero for tagged. */
SAA_API HostStatus SAA_modelGetVerticesTagged(SceneHandle* scene, const ElementHandle* model, int32_t n, int16_t* flags);
/* Writes the model's shape count, base shape 0 included; 0 before the first added shape. */
SAA_API HostStatus SAA_modelGetNbShapes(SceneHandle* scene, const ElementHandle* model, int32_t* n);
/* Appends a shape made of n vertices at the time and writes its index; non-zero when refused. */
SAA_API HostStatus SAA_modelAddShape(SceneHandle* scene, const ElementHandle* model, float time, int32_t n, const VertexRecord* vertices, int32_t* shape);
/* Sets the model's shape-animation mode (1 on). */
SAA_API HostStatus SAA_modelSetShapeAnimMode(SceneHandle* scene, const ElementHandle* model, int32_t mode);
/* Sets the model's shape blending mode. */
SAA_API HostStatus SAA_modelSetShapeInterpolation(SceneHandle* scene, const ElementHandle* model, int32_t mode);
/* Writes the weight curves of the first n shapes, in shape order. */
SAA_API HostStatus SAA_modelFcurveGetShapeWeights(SceneHandle* scene, const ElementHandle* model, int32_t n, ElementHandle* curves);
/* Writes the model's scaling curves x, y, z, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_modelFcurveGetScaling(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Writes the model's rotation curves x, y, z, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_modelFcurveGetRotation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Writes the model's translation curves x, y, z, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_modelFcurveGetTranslation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Creates the three scaling curves, empty, and writes them. */
SAA_API HostStatus SAA_modelFcurveCreateScaling(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Creates the three rotation curves, empty, and writes them. */
SAA_API HostStatus SAA_modelFcurveCreateRotation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Creates the three translation curves, empty, and writes them. */
SAA_API HostStatus SAA_modelFcurveCreateTranslation(SceneHandle* scene, const ElementHandle* model, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Writes the model's path-percentage curve (0 to 100), or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_modelFcurveGetPathPercentage(SceneHandle* scene, const ElementHandle* model, ElementHandle* curve);
/* Creates the model's node-matte curve, empty, and writes it. */
SAA_API HostStatus SAA_modelFcurveCreateNodeMatte(SceneHandle* scene, const ElementHandle* model, ElementHandle* curve);
/* Creates a spline model through the n points and writes it. Shape chosen: the two leading values are plain int32 passed on unchanged. */
SAA_API HostStatus SAA_splineCreate(SceneHandle* scene, int32_t a, int32_t b, int32_t n, const VertexRecord* points, ElementHandle* spline);
/* Creates a square spline of the given size and writes it. */
SAA_API HostStatus SAA_splineCreateSquare(SceneHandle* scene, float size, ElementHandle* spline);
/* Creates a circle spline of the given radius and writes it; a and b are the host's construction values. */
SAA_API HostStatus SAA_splineCreateCircle(SceneHandle* scene, int32_t a, float radius, int32_t b, ElementHandle* spline);
/* Writes the arc length of a curve model. */
SAA_API HostStatus SAA_curveGetLength(SceneHandle* scene, const ElementHandle* curve, int32_t a, int32_t b, float* length);
/* Writes `n_samples` points of the curve model between arc lengths u0 and u1 and their count. Shape chosen: one VertexRecord per sample. */
SAA_API HostStatus SAA_curveGetSamples(SceneHandle* scene, const ElementHandle* curve, int32_t a, int32_t b, float u0, float u1, int32_t n_samples, int32_t c, VertexRecord* points, int32_t* count);
/* Creates a polygon mesh (type 4) from n points and np polygons of the given sizes and corner indices, and writes it. */
SAA_API HostStatus SAA_meshCreate(SceneHandle* scene, int32_t n, const VertexRecord* points, int32_t np, const int32_t* sizes, const int32_t* indices, ElementHandle* mesh);
/* Creates a grid mesh of the given size and cell counts and writes it. */
SAA_API HostStatus SAA_meshCreateGrid(SceneHandle* scene, float width, float height, int32_t cells_u, int32_t cells_v, ElementHandle* mesh);
/* Recomputes the mesh's normals; 3 when the element is not a mesh. */
SAA_API HostStatus SAA_meshComputeNormals(SceneHandle* scene, const ElementHandle* mesh, int32_t a, int32_t b);
/* Writes the mesh's polygon count. */
SAA_API HostStatus SAA_meshGetNbPolygons(SceneHandle* scene, const ElementHandle* mesh, int32_t* n);
/* Writes the first n polygon handles in order. */
SAA_API HostStatus SAA_meshGetPolygons(SceneHandle* scene, const ElementHandle* mesh, int32_t a, int32_t b, int32_t n, KeyHandle* polygons);
/* Writes the control-vertex count of each of the n polygons. */
SAA_API HostStatus SAA_polygonGetNbCtrlVertices(SceneHandle* scene, const ElementHandle* mesh, int32_t n, const KeyHandle* polygons, int32_t* counts);
/* Writes the face's hole count. */
SAA_API HostStatus SAA_faceGetNbHoles(SceneHandle* scene, const ElementHandle* face, int32_t* n);
/* Writes the first n hole handles. */
SAA_API HostStatus SAA_faceGetHoles(SceneHandle* scene, const ElementHandle* face, int32_t a, int32_t b, int32_t n, KeyHandle* holes);
/* Writes the vertex count of each of the n holes. */
SAA_API HostStatus SAA_holeGetNbVertices(SceneHandle* scene, const ElementHandle* face, int32_t n, const KeyHandle* holes, int32_t* counts);
/* Writes the patch's vertex counts in u and v. */
SAA_API HostStatus SAA_patchGetNbVertices(SceneHandle* scene, const ElementHandle* patch, int32_t* nu, int32_t* nv);
/* Writes the NURBS surface's vertex counts in u and v. */
SAA_API HostStatus SAA_nurbsSurfaceGetNbVertices(SceneHandle* scene, const ElementHandle* surface, int32_t* nu, int32_t* nv);

/* ---- Cameras ------------------------------------------------------------------------------------ */

/* Writes the camera's visibility curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetVisible(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's position curves x, y, z, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetPosition(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Writes the camera's interest curves x, y, z, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetInterest(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Writes the camera's roll curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetRoll(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's field-of-view curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetFieldOfView(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's near-plane curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetNear(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's far-plane curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetFar(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's focal-length curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetFocalLength(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's f-stop curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetFStop(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's near-focus curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetNearFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's far-focus curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetFarFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's out-of-focus curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetOutOfFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's circle-of-confusion curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetCoc(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's projection-plane active curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetProjPlaneActive(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's projection-plane distance curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetProjPlaneDistance(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's projection-plane offset curves, two components, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetProjPlaneOffset(SceneHandle* scene, const ElementHandle* camera, ElementHandle* c0, ElementHandle* c1);
/* Writes the camera's projection-plane size curves, two components, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_cameraFcurveGetProjPlaneSize(SceneHandle* scene, const ElementHandle* camera, ElementHandle* c0, ElementHandle* c1);
/* Creates the camera's visibility curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateVisible(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's three position curves, empty, and writes them. */
SAA_API HostStatus SAA_cameraFcurveCreatePosition(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Creates the camera's three interest curves, empty, and writes them. */
SAA_API HostStatus SAA_cameraFcurveCreateInterest(SceneHandle* scene, const ElementHandle* camera, ElementHandle* cx, ElementHandle* cy, ElementHandle* cz);
/* Creates the camera's roll curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateRoll(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's field-of-view curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateFieldOfView(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's near-plane curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateNear(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's far-plane curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateFar(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's focal-length curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateFocalLength(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's f-stop curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateFStop(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's near-focus curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateNearFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's far-focus curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateFarFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's out-of-focus curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateOutOfFocus(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Creates the camera's circle-of-confusion curve, empty, and writes it; the curve drives the camera from then on. */
SAA_API HostStatus SAA_cameraFcurveCreateCoc(SceneHandle* scene, const ElementHandle* camera, ElementHandle* curve);
/* Writes the camera's 16-bit visibility flag. */
SAA_API HostStatus SAA_cameraGetVisible(SceneHandle* scene, const ElementHandle* camera, int16_t* visible);
/* Shows (1) or hides (0) the camera. */
SAA_API HostStatus SAA_cameraSetVisible(SceneHandle* scene, const ElementHandle* camera, int16_t visible);
/* Writes the camera's eye position at the current evaluation. */
SAA_API HostStatus SAA_cameraGetPosition(SceneHandle* scene, const ElementHandle* camera, float* x, float* y, float* z);
/* Sets the camera's static eye position; a relation that drives it takes precedence. */
SAA_API HostStatus SAA_cameraSetPosition(SceneHandle* scene, const ElementHandle* camera, float x, float y, float z);
/* Writes the camera's interest point at the current evaluation. */
SAA_API HostStatus SAA_cameraGetInterest(SceneHandle* scene, const ElementHandle* camera, float* x, float* y, float* z);
/* Sets the camera's static interest point; a relation that drives it takes precedence. */
SAA_API HostStatus SAA_cameraSetInterest(SceneHandle* scene, const ElementHandle* camera, float x, float y, float z);
/* Writes the camera's static roll. */
SAA_API HostStatus SAA_cameraGetRoll(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static roll. */
SAA_API HostStatus SAA_cameraSetRoll(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static field of view in degrees (vertical angle). */
SAA_API HostStatus SAA_cameraGetFieldOfView(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static field of view in degrees (vertical angle). */
SAA_API HostStatus SAA_cameraSetFieldOfView(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static near plane. */
SAA_API HostStatus SAA_cameraGetNear(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static near plane. */
SAA_API HostStatus SAA_cameraSetNear(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static far plane. */
SAA_API HostStatus SAA_cameraGetFar(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static far plane. */
SAA_API HostStatus SAA_cameraSetFar(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static focal length. */
SAA_API HostStatus SAA_cameraGetFocalLength(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static focal length. */
SAA_API HostStatus SAA_cameraSetFocalLength(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static f stop. */
SAA_API HostStatus SAA_cameraGetFStop(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static f stop. */
SAA_API HostStatus SAA_cameraSetFStop(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static near focus. */
SAA_API HostStatus SAA_cameraGetNearFocus(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static near focus. */
SAA_API HostStatus SAA_cameraSetNearFocus(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static far focus. */
SAA_API HostStatus SAA_cameraGetFarFocus(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static far focus. */
SAA_API HostStatus SAA_cameraSetFarFocus(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static out of focus. */
SAA_API HostStatus SAA_cameraGetOutOfFocus(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static out of focus. */
SAA_API HostStatus SAA_cameraSetOutOfFocus(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's static circle of confusion. */
SAA_API HostStatus SAA_cameraGetCoc(SceneHandle* scene, const ElementHandle* camera, float* value);
/* Sets the camera's static circle of confusion. */
SAA_API HostStatus SAA_cameraSetCoc(SceneHandle* scene, const ElementHandle* camera, float value);
/* Writes the camera's aspect ratio, width over height. */
SAA_API HostStatus SAA_cameraGetAspectRatio(SceneHandle* scene, const ElementHandle* camera, float* ratio);
/* Writes the camera's global matrix (row vectors, translation in the fourth row), consistent with position, interest and roll. */
SAA_API HostStatus SAA_cameraGetMatrix(SceneHandle* scene, const ElementHandle* camera, Matrix4f matrix);
/* Fits the camera's view on the element; changes only the view. */
SAA_API HostStatus SAA_cameraFitElement(SceneHandle* scene, const ElementHandle* camera, const ElementHandle* element);
/* Sets the camera's depth-of-field type. */
SAA_API HostStatus SAA_cameraSetDepthOfFieldType(SceneHandle* scene, const ElementHandle* camera, int32_t type);
/* Takes a snapshot of the camera's static attributes, replacing an earlier one. */
SAA_API HostStatus SAA_cameraStoreAttributes(SceneHandle* scene, const ElementHandle* camera);
/* Puts the last snapshot of the camera's static attributes back; 1 when none was taken. */
SAA_API HostStatus SAA_cameraRestoreAttributes(SceneHandle* scene, const ElementHandle* camera);

/* ---- Lights ------------------------------------------------------------------------------------- */

/* Writes the light's type (2 spot light). */
SAA_API HostStatus SAA_lightGetType(SceneHandle* scene, const ElementHandle* light, int32_t* type);
/* Writes the light's position. */
SAA_API HostStatus SAA_lightGetPosition(SceneHandle* scene, const ElementHandle* light, float* x, float* y, float* z);
/* Sets the light's static position. */
SAA_API HostStatus SAA_lightSetPosition(SceneHandle* scene, const ElementHandle* light, float x, float y, float z);
/* Writes the spot light's interest point; 3 for another light type. */
SAA_API HostStatus SAA_spotLightGetInterest(SceneHandle* scene, const ElementHandle* light, float* x, float* y, float* z);
/* Sets the spot light's static interest point; 3 for another light type. */
SAA_API HostStatus SAA_spotLightSetInterest(SceneHandle* scene, const ElementHandle* light, float x, float y, float z);
/* Writes the light's start curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_lightFcurveGetStart(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Creates the light's start curve, empty, and writes it. */
SAA_API HostStatus SAA_lightFcurveCreateStart(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Writes the light's static start. */
SAA_API HostStatus SAA_lightGetStart(SceneHandle* scene, const ElementHandle* light, float* value);
/* Writes the light's end curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_lightFcurveGetEnd(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Creates the light's end curve, empty, and writes it. */
SAA_API HostStatus SAA_lightFcurveCreateEnd(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Writes the light's static end. */
SAA_API HostStatus SAA_lightGetEnd(SceneHandle* scene, const ElementHandle* light, float* value);
/* Writes the light's colour curves r, g, b, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_lightFcurveGetColor(SceneHandle* scene, const ElementHandle* light, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Creates the light's three colour curves and writes them. */
SAA_API HostStatus SAA_lightFcurveCreateColor(SceneHandle* scene, const ElementHandle* light, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Writes the light's static colour. */
SAA_API HostStatus SAA_lightGetColor(SceneHandle* scene, const ElementHandle* light, float* r, float* g, float* b);
/* Writes the spot light's cone angle curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_spotLightFcurveGetCone(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Creates the spot light's cone angle curve, empty, and writes it. */
SAA_API HostStatus SAA_spotLightFcurveCreateCone(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Writes the spot light's static cone angle. */
SAA_API HostStatus SAA_spotLightGetCone(SceneHandle* scene, const ElementHandle* light, float* value);
/* Writes the spot light's spread curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_spotLightFcurveGetSpread(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Creates the spot light's spread curve, empty, and writes it. */
SAA_API HostStatus SAA_spotLightFcurveCreateSpread(SceneHandle* scene, const ElementHandle* light, ElementHandle* curve);
/* Writes the spot light's static spread. */
SAA_API HostStatus SAA_spotLightGetSpread(SceneHandle* scene, const ElementHandle* light, float* value);

/* ---- Materials and textures ------------------------------------------------------------------------ */

/* Creates a material, related to nothing, and writes it. */
SAA_API HostStatus SAA_materialCreate(SceneHandle* scene, ElementHandle* material);
/* Writes the material's shading model. */
SAA_API HostStatus SAA_materialGetShadingModel(SceneHandle* scene, const ElementHandle* material, int32_t* model);
/* Sets the material's shading model. */
SAA_API HostStatus SAA_materialSetShadingModel(SceneHandle* scene, const ElementHandle* material, int32_t model);
/* Writes the material's 16-bit static-blur flag. */
SAA_API HostStatus SAA_materialGetStaticBlur(SceneHandle* scene, const ElementHandle* material, int16_t* flag);
/* Sets the material's static diffuse colour. */
SAA_API HostStatus SAA_materialSetDiffuse(SceneHandle* scene, const ElementHandle* material, float r, float g, float b);
/* Writes the material's specular decay curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetSpecularDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Creates the material's specular decay curve, empty, and writes it. */
SAA_API HostStatus SAA_materialFcurveCreateSpecularDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Writes the material's static specular decay. */
SAA_API HostStatus SAA_materialGetSpecularDecay(SceneHandle* scene, const ElementHandle* material, float* value);
/* Writes the material's ambient colour curves r, g, b, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetAmbient(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Creates the material's three ambient colour curves and writes them. */
SAA_API HostStatus SAA_materialFcurveCreateAmbient(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Writes the material's static ambient colour. */
SAA_API HostStatus SAA_materialGetAmbient(SceneHandle* scene, const ElementHandle* material, float* r, float* g, float* b);
/* Writes the material's diffuse colour curves r, g, b, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetDiffuse(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Creates the material's three diffuse colour curves and writes them. */
SAA_API HostStatus SAA_materialFcurveCreateDiffuse(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Writes the material's static diffuse colour. */
SAA_API HostStatus SAA_materialGetDiffuse(SceneHandle* scene, const ElementHandle* material, float* r, float* g, float* b);
/* Writes the material's specular colour curves r, g, b, each an empty handle when absent; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetSpecular(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Creates the material's three specular colour curves and writes them. */
SAA_API HostStatus SAA_materialFcurveCreateSpecular(SceneHandle* scene, const ElementHandle* material, ElementHandle* cr, ElementHandle* cg, ElementHandle* cb);
/* Writes the material's static specular colour. */
SAA_API HostStatus SAA_materialGetSpecular(SceneHandle* scene, const ElementHandle* material, float* r, float* g, float* b);
/* Writes the material's reflection curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetReflection(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Creates the material's reflection curve, empty, and writes it. */
SAA_API HostStatus SAA_materialFcurveCreateReflection(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Writes the material's static reflection. */
SAA_API HostStatus SAA_materialGetReflection(SceneHandle* scene, const ElementHandle* material, float* value);
/* Writes the material's transparency curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetTransparency(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Creates the material's transparency curve, empty, and writes it. */
SAA_API HostStatus SAA_materialFcurveCreateTransparency(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Writes the material's static transparency. */
SAA_API HostStatus SAA_materialGetTransparency(SceneHandle* scene, const ElementHandle* material, float* value);
/* Writes the material's refractive index curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetRefractiveIndex(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Creates the material's refractive index curve, empty, and writes it. */
SAA_API HostStatus SAA_materialFcurveCreateRefractiveIndex(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Writes the material's static refractive index. */
SAA_API HostStatus SAA_materialGetRefractiveIndex(SceneHandle* scene, const ElementHandle* material, float* value);
/* Writes the material's blur decay curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetBlurDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Creates the material's blur decay curve, empty, and writes it. */
SAA_API HostStatus SAA_materialFcurveCreateBlurDecay(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Writes the material's static blur decay. */
SAA_API HostStatus SAA_materialGetBlurDecay(SceneHandle* scene, const ElementHandle* material, float* value);
/* Writes the material's blur width curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_materialFcurveGetBlurWidth(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Creates the material's blur width curve, empty, and writes it. */
SAA_API HostStatus SAA_materialFcurveCreateBlurWidth(SceneHandle* scene, const ElementHandle* material, ElementHandle* curve);
/* Writes the material's static blur width. */
SAA_API HostStatus SAA_materialGetBlurWidth(SceneHandle* scene, const ElementHandle* material, float* value);
/* Relates the material to the model (relation 300). */
SAA_API HostStatus SAA_modelRelationCreateMat(SceneHandle* scene, const ElementHandle* model, const ElementHandle* material);
/* Puts the 2D texture on the model, globally (relation 301). */
SAA_API HostStatus SAA_modelRelationCreateT2DGlb(SceneHandle* scene, const ElementHandle* model, const ElementHandle* texture);
/* Creates a 2D texture and writes it. */
SAA_API HostStatus SAA_texture2DCreate(SceneHandle* scene, ElementHandle* texture);
/* Sets the texture's picture file name; the host loads that picture. */
SAA_API HostStatus SAA_texture2DSetPicName(SceneHandle* scene, const ElementHandle* texture, const char* name);
/* Sets the texture's blending (0.0 no picture, 1.0 picture). */
SAA_API HostStatus SAA_texture2DSetBlending(SceneHandle* scene, const ElementHandle* texture, float blending);
/* Sets the texture's mapping code. Shape chosen: 32-bit code. */
SAA_API HostStatus SAA_texture2DSetMapping(SceneHandle* scene, const ElementHandle* texture, int32_t mapping);
/* Sets the texture's transparency. Shape chosen: float amount. */
SAA_API HostStatus SAA_texture2DSetTransparency(SceneHandle* scene, const ElementHandle* texture, float transparency);
/* Sets the texture's reflection. Shape chosen: float amount. */
SAA_API HostStatus SAA_texture2DSetReflection(SceneHandle* scene, const ElementHandle* texture, float reflection);
/* Sets the texture's roughness. Shape chosen: float amount. */
SAA_API HostStatus SAA_texture2DSetRoughness(SceneHandle* scene, const ElementHandle* texture, float roughness);
/* Writes the upper corner of the texture's crop window, which is the picture's extent after a picture is set. */
SAA_API HostStatus SAA_texture2DGetCropMax(SceneHandle* scene, const ElementHandle* texture, int32_t* x, int32_t* y);
/* Sets the lower corner of the texture's crop window. */
SAA_API HostStatus SAA_texture2DSetCropMin(SceneHandle* scene, const ElementHandle* texture, int32_t x, int32_t y);
/* Sets the upper corner of the texture's crop window. */
SAA_API HostStatus SAA_texture2DSetCropMax(SceneHandle* scene, const ElementHandle* texture, int32_t x, int32_t y);
/* Sets the texture's U scale. */
SAA_API HostStatus SAA_texture2DSetUScale(SceneHandle* scene, const ElementHandle* texture, float value);
/* Sets the texture's U offset. */
SAA_API HostStatus SAA_texture2DSetUOffset(SceneHandle* scene, const ElementHandle* texture, float value);
/* Sets the texture's V scale. */
SAA_API HostStatus SAA_texture2DSetVScale(SceneHandle* scene, const ElementHandle* texture, float value);
/* Sets the texture's V offset. */
SAA_API HostStatus SAA_texture2DSetVOffset(SceneHandle* scene, const ElementHandle* texture, float value);

/* ---- Function curves and keys --------------------------------------------------------------------
 * Key calls take the curve, a count n and arrays of n entries; all n keys are checked before anything
 * changes, n = 0 does nothing, n < 0 gives 4. Times are in seconds. */

/* Writes the element's curve of FcurveType `type`, or an empty handle when it has none, whatever the element's kind; 0 either way. */
SAA_API HostStatus SAA_fcurveGet(SceneHandle* scene, const ElementHandle* element, int32_t type, ElementHandle* curve);
/* Creates the element's curve of FcurveType `type`, empty, and writes it. */
SAA_API HostStatus SAA_fcurveCreate(SceneHandle* scene, const ElementHandle* element, int32_t type, ElementHandle* curve);
/* Removes the curve from its element. */
SAA_API HostStatus SAA_fcurveDestroy(SceneHandle* scene, const ElementHandle* curve);
/* Writes the curve's value at the time, between and beyond its keys. */
SAA_API HostStatus SAA_fcurveEval(SceneHandle* scene, const ElementHandle* curve, float time, float* value);
/* Writes the curve's interpolation code. */
SAA_API HostStatus SAA_fcurveGetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t* code);
/* Sets the curve's interpolation code. */
SAA_API HostStatus SAA_fcurveSetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t code);
/* Writes the curve's pre-extrapolation code (2 cycle). */
SAA_API HostStatus SAA_fcurveGetPreExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t* code);
/* Sets the curve's pre-extrapolation code. */
SAA_API HostStatus SAA_fcurveSetPreExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t code);
/* Writes the curve's post-extrapolation code (2 cycle). */
SAA_API HostStatus SAA_fcurveGetPostExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t* code);
/* Sets the curve's post-extrapolation code. */
SAA_API HostStatus SAA_fcurveSetPostExtrapolation(SceneHandle* scene, const ElementHandle* curve, int32_t code);
/* Writes the curve's 16-bit active flag. */
SAA_API HostStatus SAA_fcurveGetActive(SceneHandle* scene, const ElementHandle* curve, int16_t* active);
/* Sets the curve's active flag; an inactive curve leaves its parameter to the static value. */
SAA_API HostStatus SAA_fcurveSetActive(SceneHandle* scene, const ElementHandle* curve, int16_t active);
/* Writes the curve's activation curve, or an empty handle when it has none; 0 either way. */
SAA_API HostStatus SAA_fcurveGetActivation(SceneHandle* scene, const ElementHandle* curve, ElementHandle* activation);
/* Creates the curve's activation curve and writes it. */
SAA_API HostStatus SAA_fcurveCreateActivation(SceneHandle* scene, const ElementHandle* curve, ElementHandle* activation);
/* Writes the curve's key count. */
SAA_API HostStatus SAA_fcurveGetNbKeys(SceneHandle* scene, const ElementHandle* curve, int32_t* n);
/* Writes handles of the first n keys in time order (equal times in creation order). */
SAA_API HostStatus SAA_fcurveGetKeys(SceneHandle* scene, const ElementHandle* curve, int32_t n, KeyHandle* keys);
/* Adds n keys to the curve and writes their handles; the setters then fill them. */
SAA_API HostStatus SAA_fcurveKeyCreate(SceneHandle* scene, const ElementHandle* curve, int32_t n, KeyHandle* keys);
/* Destroys the n keys; other keys' handles stay valid. */
SAA_API HostStatus SAA_fcurveKeyDestroy(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys);
/* Writes the n keys' times in seconds. */
SAA_API HostStatus SAA_fcurveKeyGetTime(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, float* times);
/* Moves the n keys to the times; the curve stays in time order and the handles stay valid. */
SAA_API HostStatus SAA_fcurveKeySetTime(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const float* times);
/* Writes the n keys' values. */
SAA_API HostStatus SAA_fcurveKeyGetValue(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, float* values);
/* Sets the n keys' values. */
SAA_API HostStatus SAA_fcurveKeySetValue(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const float* values);
/* Writes the n keys' interpolation codes. */
SAA_API HostStatus SAA_fcurveKeyGetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int32_t* codes);
/* Sets the n keys' interpolation codes. */
SAA_API HostStatus SAA_fcurveKeySetInterpolation(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int32_t* codes);
/* Writes the n keys' incoming and outgoing slopes (value per second). */
SAA_API HostStatus SAA_fcurveKeyGetSlope(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, float* in_slopes, float* out_slopes);
/* Sets the n keys' incoming and outgoing slopes (value per second). */
SAA_API HostStatus SAA_fcurveKeySetSlope(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const float* in_slopes, const float* out_slopes);
/* Writes the n keys' slope-type codes. */
SAA_API HostStatus SAA_fcurveKeyGetSlopeType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int32_t* codes);
/* Sets the n keys' slope-type codes (1 with explicit slopes). */
SAA_API HostStatus SAA_fcurveKeySetSlopeType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int32_t* codes);
/* Writes the n keys' key-type codes. */
SAA_API HostStatus SAA_fcurveKeyGetType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int32_t* codes);
/* Sets the n keys' key-type codes. */
SAA_API HostStatus SAA_fcurveKeySetType(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int32_t* codes);
/* Writes the n keys' 16-bit tagged flags. */
SAA_API HostStatus SAA_fcurveKeyGetTagged(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, int16_t* tagged);
/* Sets the n keys' tagged flags. */
SAA_API HostStatus SAA_fcurveKeySetTagged(SceneHandle* scene, const ElementHandle* curve, int32_t n, const KeyHandle* keys, const int16_t* tagged);

/* ---- Relations ------------------------------------------------------------------------------------
 * A relation is a pair (an element of list A, an element of list B, RelationType). */

/* Creates the nA x nB pairs of the type, in order; 1 and nothing created when any pair exists already. Shape chosen: the last value is a plain int32, passed as 0. */
SAA_API HostStatus SAA_relationCreate(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b, const ElementHandle* b, int32_t type, int32_t reserved);
/* Destroys the nA x nB pairs of the type; 1 and nothing destroyed when any pair does not exist. */
SAA_API HostStatus SAA_relationDestroy(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b, const ElementHandle* b, int32_t type);
/* Writes a cursor and the number of elements related to the element by the type: flag 0 its A elements (it is B), flag 1 its B elements. */
SAA_API HostStatus SAA_relationGetNbElements(SceneHandle* scene, const ElementHandle* element, int32_t flag, int32_t type, int32_t* cursor, int32_t* n);
/* Writes the first n of those related elements, in pair-creation order. */
SAA_API HostStatus SAA_relationGetElements(SceneHandle* scene, const ElementHandle* element, int32_t type, int32_t cursor, int32_t n, ElementHandle* elements);
/* As SAA_relationGetNbElements, with two more values after the type, passed as 0. */
SAA_API HostStatus SAA_relationGetNbElementsExtended(SceneHandle* scene, const ElementHandle* element, int32_t flag, int32_t type, int32_t reserved1, int32_t reserved2, int32_t* cursor, int32_t* n);
/* As SAA_relationGetElements, with two more values after the type, passed as 0. */
SAA_API HostStatus SAA_relationGetElementsExtended(SceneHandle* scene, const ElementHandle* element, int32_t type, int32_t reserved1, int32_t reserved2, int32_t cursor, int32_t n, ElementHandle* elements);
/* Writes the 16-bit active flag of each pair (nA x nB flags; 1 by default). */
SAA_API HostStatus SAA_relationGetActive(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b, const ElementHandle* b, int32_t type, int16_t* active);
/* Sets the active flag of each pair, one 16-bit flag per pair; 1 when a pair does not exist. */
SAA_API HostStatus SAA_relationSetActive(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b, const ElementHandle* b, int32_t type, const int16_t* active);
/* Writes each pair's activation curve, or an empty handle where it has none; 0 either way. */
SAA_API HostStatus SAA_relationFcurveGetActivation(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b, const ElementHandle* b, int32_t type, ElementHandle* curves);
/* Creates one activation curve per pair and writes them. */
SAA_API HostStatus SAA_relationFcurveCreateActivation(SceneHandle* scene, int32_t n_a, const ElementHandle* a, int32_t n_b, const ElementHandle* b, int32_t type, ElementHandle* curves);

/* ---- Expressions ---------------------------------------------------------------------------------- */

/* Writes the number of expressions on the element's parameters; a and b select which (0, 0: all). */
SAA_API HostStatus SAA_elementGetNbExpressions(SceneHandle* scene, const ElementHandle* element, int32_t a, int32_t b, int32_t* n);
/* Writes the first n of those expressions; each can be removed with SAA_elementDestroy. */
SAA_API HostStatus SAA_elementGetExpressions(SceneHandle* scene, const ElementHandle* element, int32_t a, int32_t b, int32_t n, ElementHandle* expressions);
/* Creates an expression with the text on element.parameter, with `count` named variables (names and values null for 0), and writes it. */
SAA_API HostStatus SAA_expressionCreate(SceneHandle* scene, const ElementHandle* element, const char* parameter, int32_t count, const char* const* names, const char* const* values, const char* text, ElementHandle* expression);
/* Writes the number of the expression's entries of the kind (1: driven tracks). */
SAA_API HostStatus SAA_expressionGetNbElements(SceneHandle* scene, const ElementHandle* expression, int32_t kind, int32_t* n);
/* Writes the track-name length without terminator of each of the first n entries of the kind. */
SAA_API HostStatus SAA_expressionGetTracknameLengths(SceneHandle* scene, const ElementHandle* expression, int32_t kind, int32_t n, int32_t* lengths);
/* Writes the first n entries of the kind: each element, and its track name into the buffer of the given size. */
SAA_API HostStatus SAA_expressionGetElements(SceneHandle* scene, const ElementHandle* expression, int32_t kind, int32_t n, const int32_t* sizes, ElementHandle* elements, char** names);

/* ---- Databases ------------------------------------------------------------------------------------ */

/* Writes the current database; the flag is recorded and changes nothing. Output first. */
SAA_API HostStatus SAA_databaseGetCurrent(DatabaseHandle* database, int32_t flag);
/* Writes the length without terminator of the database's directory path. */
SAA_API HostStatus SAA_databaseGetPathLength(DatabaseHandle database, int32_t* length);
/* Writes the database's directory path and a terminator into the buffer. */
SAA_API HostStatus SAA_databaseGetPath(DatabaseHandle database, int32_t size, char* buffer);
/* Writes the database of that name; 5 when the name is unknown; the current database is unchanged. */
SAA_API HostStatus SAA_databaseLoad(const char* name, DatabaseHandle* database);

/* ---- Matrices ------------------------------------------------------------------------------------- */

/* Writes the matrix of scaling s, rotation r and translation t, composed as the host's model matrix. */
SAA_API HostStatus SAA_matrixCreateTransformations(const float s[3], const float r[3], const float t[3], Matrix4f matrix);
/* Writes the matrix of a rotation about Y by the angle in degrees. */
SAA_API HostStatus SAA_matrixCreateYRotation(float degrees, Matrix4f matrix);
/* Writes a times b in the row-vector convention (a applied first). */
SAA_API HostStatus SAA_matrixMultiply(const Matrix4f a, const Matrix4f b, Matrix4f product);

/* ---- Chains --------------------------------------------------------------------------------------- */

/* Writes the element's next pseudo-effector; 89 when the element is a chain member. Shape chosen: the scratch output is an int32. */
SAA_API HostStatus SAA_chainGetNextPseudoEffector(SceneHandle* scene, const ElementHandle* element, ElementHandle* effector, int32_t* scratch);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZR_HOST_SAA_H */
