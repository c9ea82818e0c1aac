/* The host's entry points and the module's callbacks as C types, with the value sets they take.
 *
 * Plain C (C99 and later), also valid C++ (C++11 and later). It includes host/native_abi.h, the
 * boundary types and the seven exports; a native module includes this header and nothing else of
 * the host. Every entry point is registered with the module, in the order below, under its name
 * "NativeInterface." + group + "." + function, and is called through a pointer of its own type:
 *
 *   NhFn_ObjectsInvoke_ModifyNodePosition move =
 *       (NhFn_ObjectsInvoke_ModifyNodePosition)lookUp(NH_NAME_ObjectsInvoke_ModifyNodePosition);
 *
 * where lookUp finds the function that RegisterInterfaceFunction was handed under that name. The
 * names are the host's, misspellings included ("Lable", "Relase", "Responce").
 *
 * Reading a signature:
 *   - keyStr, keyMatch, gropePattern: a locator. keyStr is a node handle (the text a creation
 *     answered) or, with keyMatch NH_MATCH_WIDGET_NAME, a node name; gropePattern names a part of
 *     that node (NH_GROPE_SELF: the node itself). parentStr, parentMatch, gropePattern locate a
 *     new node's parent.
 *   - A comment before a parameter's name gives what the C type does not say: the enum whose
 *     values an int32_t takes (NhMatchMode, ...), or the type T of an optional input
 *     (NhTypeFetcher, a pointer to one T, or null to leave the value as it is) or of an output
 *     slot (NhTypeRef, a pointer to one T that the host writes only when the call succeeds, or
 *     null when the value is not wanted; a text slot receives an NhStrBuff made by the host).
 *   - Colours (NhColor) are 0xRRGGBBAA; positions, sizes and pivots of UI widgets are in canvas
 *     units (the reference resolution of the root canvas); rotations are Euler angles in degrees;
 *     times are in seconds unless the name says milliseconds (MSEL, MilliSecond).
 *   - autoGenerate adds the component a call changes when the node lacks it; without it the call
 *     answers false for such a node.
 *   - expectHandle asks for a handle for the new node (null: one is made); reconcileMode says what
 *     happens when the handle or the name is taken (NhReconcileMode).
 *   - assetXxx and xxxHandle texts are asset handles (answered by the asset entry points) or, for
 *     nodes, node handles.
 *   - A call that fails answers the zero value (false, 0, NH_STRBUFF_ZERO) and, for most failures,
 *     puts the reason into the host's last-error slot (NhFn_SystemsInvoke_GetLastestObjectError);
 *     a failure the host cannot explain otherwise is reported on its overlay.
 *   - Buffers made by the host (NhStrBuff results) stay valid until the module has completed the
 *     productive update after the one that made them (see host/native_abi.h). A list comes as
 *     texts each followed by one 0 byte.
 *
 * Index: value sets; entry points by family, in registration order; the module's callbacks.
 */
#ifndef NATIVEHOST_HOST_NATIVE_ENTRY_POINTS_H
#define NATIVEHOST_HOST_NATIVE_ENTRY_POINTS_H

#include "host/native_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Value sets. Each crosses as an int32_t. ---- */

/* A line's level on the overlay (DebugLog logLevel); levels 1 to 4 also reach the engine log. */
enum NhLogLevel {
    NH_LOG_TRACE = 0,
    NH_LOG_INFO = 1,
    NH_LOG_WARNING = 2,
    NH_LOG_ERROR = 3,
    NH_LOG_FATAL = 4
};

/* How a locator's key is read (keyMatch, parentMatch, ...): WidgetName is a node name, every other
 * value a handle. */
enum NhMatchMode {
    NH_MATCH_HANDLE_CODE = 0,
    NH_MATCH_WIDGET_NAME = 1
};

/* Which part of the located node is meant (gropePattern, ...): Self is the node itself; the others are
 * the parts a widget creator registered; Custom1 to Custom9 reach parts of the module's own grope
 * table. */
enum NhGropePattern {
    NH_GROPE_SELF = 0,
    NH_GROPE_MOUNT_TRUNK = 1,
    NH_GROPE_ROOT = 2,
    NH_GROPE_MAIN_TEXT = 3,
    NH_GROPE_BACKGROUND = 4,
    NH_GROPE_FILL_AREA = 5,
    NH_GROPE_MOUNT_FILL = 6,
    NH_GROPE_HANDLE_AREA = 7,
    NH_GROPE_MOUNT_HANDLE = 8,
    NH_GROPE_CHECK_MARK = 9,
    NH_GROPE_UNHECK_MARK = 10,
    NH_GROPE_VIEWPORT = 11,
    NH_GROPE_CONTENT = 12,
    NH_GROPE_HORIZONTAL_BAR = 13,
    NH_GROPE_HORIZONTAL_AREA = 14,
    NH_GROPE_HORIZONTAL_HANDLE = 15,
    NH_GROPE_VERTICAL_BAR = 16,
    NH_GROPE_VERTICAL_AREA = 17,
    NH_GROPE_VERTICAL_HANDLE = 18,
    NH_GROPE_PLACE_HOLDER = 19,
    NH_GROPE_CUSTOM_BEGIN = 1000,
    NH_GROPE_CUSTOM1 = 1001,
    NH_GROPE_CUSTOM2 = 1002,
    NH_GROPE_CUSTOM3 = 1003,
    NH_GROPE_CUSTOM4 = 1004,
    NH_GROPE_CUSTOM5 = 1005,
    NH_GROPE_CUSTOM6 = 1006,
    NH_GROPE_CUSTOM7 = 1007,
    NH_GROPE_CUSTOM8 = 1008,
    NH_GROPE_CUSTOM9 = 1009
};

/* What a creation does when its expected handle or name is taken (reconcileMode): keep the node there,
 * overwrite it, or make another. */
enum NhReconcileMode {
    NH_RECONCILE_KEEP_ORIGNAL = 0,
    NH_RECONCILE_OVERWRITE = 1,
    NH_RECONCILE_DUPLICATE = 2
};

/* The widgetEventType of OnWidgetEvent; 0 is a custom event of the module's own components. */
enum NhWidgetEventType {
    NH_WIDGET_EVENT_CUSTOM = 0,
    NH_WIDGET_EVENT_BUTTON_CLICK = 1,
    NH_WIDGET_EVENT_TOGGLE_VALUE_CHANGE = 2,
    NH_WIDGET_EVENT_SCROLL_VALUE_CHANGE = 3,
    NH_WIDGET_EVENT_SCROLL_RECT_X_CHANGE = 4,
    NH_WIDGET_EVENT_SCROLL_RECT_Y_CHANGE = 5,
    NH_WIDGET_EVENT_INPUT_FIELD_TEXT_CHANGE = 6,
    NH_WIDGET_EVENT_INPUT_FIELD_END_EDIT = 7,
    NH_WIDGET_EVENT_DIGITAL_FORMATER_VALUE_CHANGE = 8,
    NH_WIDGET_EVENT_DIGITAL_FORMATER_BOUND_REACHED = 9,
    NH_WIDGET_EVENT_DRAG_DELIVER_ACTIVE_STATUS = 10,
    NH_WIDGET_EVENT_DRAG_DELIVER_DRAG_MOVED = 11,
    NH_WIDGET_EVENT_DRAG_RECEIVER_BE_DROPPED_IN = 12,
    NH_WIDGET_EVENT_DRAG_RECEIVER_BE_ENTERD = 13,
    NH_WIDGET_EVENT_HOLD_KEPT_TRIGGER = 14,
    NH_WIDGET_EVENT_HOLD_KEPT_COUNTING = 15,
    NH_WIDGET_EVENT_TOUCH_SEEK_STATUS = 16,
    NH_WIDGET_EVENT_TOUCH_SEEK_ZOOM = 17,
    NH_WIDGET_EVENT_SIGNAL_RECEIVER_FIRST_REACTION = 18,
    NH_WIDGET_EVENT_AXIS_SEEK_STATUS = 19,
    NH_WIDGET_EVENT_AXIS_SEEK_VALUE = 20
};

/* The float value a value link reads or writes (valueLinkPattern). */
enum NhValueLinkPattern {
    NH_VALUE_LINK_FLOAT_NONE = -1,
    NH_VALUE_LINK_FLOAT_RECT_WIDTH = 0,
    NH_VALUE_LINK_FLOAT_RECT_HEIGHT = 1,
    NH_VALUE_LINK_FLOAT_RECT_ANCHOR_OFFSET_LEFT = 2,
    NH_VALUE_LINK_FLOAT_RECT_ANCHOR_OFFSET_BOTTOM = 3,
    NH_VALUE_LINK_FLOAT_RECT_ANCHOR_OFFSET_RIGHT = 4,
    NH_VALUE_LINK_FLOAT_RECT_ANCHOR_OFFSET_TOP = 5,
    NH_VALUE_LINK_FLOAT_IMAGE_FILLED_AMOUNT = 6,
    NH_VALUE_LINK_FLOAT_SCROLLABLE_CURRENT_VALUE = 7,
    NH_VALUE_LINK_FLOAT_SCROLL_RECT_CURRENT_HORIZONTAL_VALUE = 8,
    NH_VALUE_LINK_FLOAT_SCROLL_RECT_CURRENT_VERTICAL_VALUE = 9,
    NH_VALUE_LINK_FLOAT_LAYOUT_ELEMENT_MIN_WIDTH = 10,
    NH_VALUE_LINK_FLOAT_LAYOUT_ELEMENT_MIN_HEIGHT = 11,
    NH_VALUE_LINK_FLOAT_LAYOUT_ELEMENT_PREFER_WIDTH = 12,
    NH_VALUE_LINK_FLOAT_LAYOUT_ELEMENT_PREFER_HEIGHT = 13,
    NH_VALUE_LINK_FLOAT_CANVAS_GROUP_ALPHA = 14,
    NH_VALUE_LINK_FLOAT_SPRITE_RENDERER_ALPHA = 15,
    NH_VALUE_LINK_FLOAT_MODELER_ALPHA = 16,
    NH_VALUE_LINK_FLOAT_GRAPHIC_ALPHA = 17,
    NH_VALUE_LINK_FLOAT_GRAPHIC_RED = 18,
    NH_VALUE_LINK_FLOAT_GRAPHIC_GREEN = 19,
    NH_VALUE_LINK_FLOAT_GRAPHIC_BLUE = 20,
    NH_VALUE_LINK_FLOAT_MESH_EARSER_DISPLAY_MAX_BLOCKS = 21,
    NH_VALUE_LINK_FLOAT_SPRITE_RENDERER_MODE_WIDTH = 22,
    NH_VALUE_LINK_FLOAT_SPRITE_RENDERER_MODE_HEIGHT = 23,
    NH_VALUE_LINK_FLOAT_RAW_SPRITE_RENDERER_HORIZONTAL_UV_OFFSET = 24,
    NH_VALUE_LINK_FLOAT_RAW_SPRITE_RENDERER_VERTICAL_UV_OFFSET = 25,
    NH_VALUE_LINK_FLOAT_RAW_IMAGE_HORIZONTAL_UV_OFFSET = 26,
    NH_VALUE_LINK_FLOAT_RAW_IMAGE_VERTICAL_UV_OFFSET = 27,
    NH_VALUE_LINK_FLOAT_ANIMATOR_SPEED = 28,
    NH_VALUE_LINK_FLOAT_DIGITAL_FORMATER_VALUE_AS_FLOAT = 29,
    NH_VALUE_LINK_FLOAT_PLAYABLE_DIRECTOR_TIME_AS_FLOAT = 30,
    NH_VALUE_LINK_FLOAT_AUDIO_SOURCE_VOLUME = 31
};

/* How a root canvas scales to the screen (canvasScaleMode, canvasScaleMatchMode): Expand and Shrink
 * fit the reference resolution inside or around the screen, MatchWidth and MatchHeight keep one side,
 * RatioMatchWidthOrHeight blends the two by the match ratio. */
enum NhCanvasScaleMode {
    NH_CANVAS_SCALE_EXPAND = 0,
    NH_CANVAS_SCALE_SHRINK = 1,
    NH_CANVAS_SCALE_MATCH_WIDTH = 2,
    NH_CANVAS_SCALE_MATCH_HEIGHT = 3,
    NH_CANVAS_SCALE_CONSTANT_PIXEL_SIZE = 4,
    NH_CANVAS_SCALE_CONSTANT_PHYSICAL_SIZE = 5,
    NH_CANVAS_SCALE_RATIO_MATCH_WIDTH_OR_HEIGHT = 6
};

/* How an image draws its sprite (imageTypeMode): plain, nine-sliced, tiled, or filled along a
 * direction (filledAmount 0 to 1). */
enum NhImageTypeMode {
    NH_IMAGE_TYPE_SIMPLE = 0,
    NH_IMAGE_TYPE_STRETCHED_SLICE = 1,
    NH_IMAGE_TYPE_TILED_SLICE = 2,
    NH_IMAGE_TYPE_FILLED_HORIZONTAL = 3,
    NH_IMAGE_TYPE_FILLED_VERTICAL = 4,
    NH_IMAGE_TYPE_FILLED_CLOCKWISE90 = 5,
    NH_IMAGE_TYPE_FILLED_ANTICLOCKWISE90 = 6,
    NH_IMAGE_TYPE_FILLED_CLOCKWISE180 = 7,
    NH_IMAGE_TYPE_FILLED_ANTICLOCKWISE180 = 8,
    NH_IMAGE_TYPE_FILLED_CLOCKWISE360 = 9,
    NH_IMAGE_TYPE_FILLED_ANTICLOCKWISE360 = 10
};

/* How a text wraps (wrapMode of texts). */
enum NhTextWrapMode {
    NH_TEXT_WRAP_DEFAULT = 0,
    NH_TEXT_WRAP_SINGLE_LINE = 1,
    NH_TEXT_WRAP_MULTI_LINE = 2,
    NH_TEXT_WRAP_CLIPPED_MULTI_LINE = 3
};

/* A text anchor (alignment, childAlignment, ...); text meshes use its column (left, centre, right). */
enum NhAlignment {
    NH_ALIGN_UPPER_LEFT = 0,
    NH_ALIGN_UPPER_CENTER = 1,
    NH_ALIGN_UPPER_RIGHT = 2,
    NH_ALIGN_MIDDLE_LEFT = 3,
    NH_ALIGN_MIDDLE_CENTER = 4,
    NH_ALIGN_MIDDLE_RIGHT = 5,
    NH_ALIGN_LOWER_LEFT = 6,
    NH_ALIGN_LOWER_CENTER = 7,
    NH_ALIGN_LOWER_RIGHT = 8
};

/* A font style (fontStyle, ...). */
enum NhFontStyle {
    NH_FONT_STYLE_NORMAL = 0,
    NH_FONT_STYLE_BOLD = 1,
    NH_FONT_STYLE_ITALIC = 2,
    NH_FONT_STYLE_BOLD_AND_ITALIC = 3
};

/* How a toggle's check mark appears (toggleTransition). */
enum NhToggleTransition {
    NH_TOGGLE_TRANSITION_NONE = 0,
    NH_TOGGLE_TRANSITION_FADE = 1
};

/* The direction of a slider or a scroll bar (directionMode). */
enum NhDirection {
    NH_DIRECTION_LEFT_TO_RIGHT = 0,
    NH_DIRECTION_RIGHT_TO_LEFT = 1,
    NH_DIRECTION_BOTTOM_TO_TOP = 2,
    NH_DIRECTION_TOP_TO_BOTTOM = 3
};

/* How a scroll view moves past its content's edges (movementType). */
enum NhMovementType {
    NH_MOVEMENT_UNRESTRICTED = 0,
    NH_MOVEMENT_ELASTIC = 1,
    NH_MOVEMENT_CLAMPED = 2
};

/* When a scroll view shows its bars (horizontalBarVisibility, verticalBarVisibility). */
enum NhScrollbarVisibility {
    NH_SCROLLBAR_PERMANENT = 0,
    NH_SCROLLBAR_AUTO_HIDE = 1,
    NH_SCROLLBAR_AUTO_HIDE_AND_EXPAND_VIEWPORT = 2
};

/* The lines of an input field (lineType). */
enum NhLineType {
    NH_LINE_TYPE_SINGLE_LINE = 0,
    NH_LINE_TYPE_MULTI_LINE_SUBMIT = 1,
    NH_LINE_TYPE_MULTI_LINE_NEWLINE = 2
};

/* The input of an input field (inputType). */
enum NhInputType {
    NH_INPUT_TYPE_STANDARD = 0,
    NH_INPUT_TYPE_AUTO_CORRECT = 1,
    NH_INPUT_TYPE_PASSWORD = 2
};

/* The on-screen keyboard of an input field (keyboardType). */
enum NhKeyboardType {
    NH_KEYBOARD_DEFAULT = 0,
    NH_KEYBOARD_ASCII_CAPABLE = 1,
    NH_KEYBOARD_NUMBERS_AND_PUNCTUATION = 2,
    NH_KEYBOARD_URL = 3,
    NH_KEYBOARD_NUMBER_PAD = 4,
    NH_KEYBOARD_PHONE_PAD = 5,
    NH_KEYBOARD_NAME_PHONE_PAD = 6,
    NH_KEYBOARD_EMAIL_ADDRESS = 7,
    NH_KEYBOARD_NINTENDO_NETWORK_ACCOUNT = 8,
    NH_KEYBOARD_SOCIAL = 9,
    NH_KEYBOARD_SEARCH = 10,
    NH_KEYBOARD_DECIMAL_PAD = 11,
    NH_KEYBOARD_ONE_TIME_CODE = 12
};

/* The characters an input field accepts (characterValidation). */
enum NhCharacterValidation {
    NH_VALIDATION_NONE = 0,
    NH_VALIDATION_INTEGER = 1,
    NH_VALIDATION_DECIMAL = 2,
    NH_VALIDATION_ALPHANUMERIC = 3,
    NH_VALIDATION_NAME = 4,
    NH_VALIDATION_EMAIL_ADDRESS = 5
};

/* A layout axis (layoutAxis, startAxis). */
enum NhAxis {
    NH_AXIS_HORIZONTAL = 0,
    NH_AXIS_VERTICAL = 1
};

/* The corner a grid layout starts in (startCorner). */
enum NhCorner {
    NH_CORNER_UPPER_LEFT = 0,
    NH_CORNER_UPPER_RIGHT = 1,
    NH_CORNER_LOWER_LEFT = 2,
    NH_CORNER_LOWER_RIGHT = 3
};

/* How a grid layout counts its cells (constraint, with constraintCount). */
enum NhGridConstraint {
    NH_GRID_FLEXIBLE = 0,
    NH_GRID_FIXED_COLUMN_COUNT = 1,
    NH_GRID_FIXED_ROW_COUNT = 2
};

/* How a size fitter sizes a side (horizontalFit, verticalFit). */
enum NhFitMode {
    NH_FIT_UNCONSTRAINED = 0,
    NH_FIT_MIN_SIZE = 1,
    NH_FIT_PREFERRED_SIZE = 2
};

/* How a sprite renderer draws (drawMode; modeSize applies to Sliced and Tiled). */
enum NhSpriteDrawMode {
    NH_SPRITE_DRAW_SIMPLE = 0,
    NH_SPRITE_DRAW_SLICED = 1,
    NH_SPRITE_DRAW_TILED = 2
};

/* How a tiled sprite renderer tiles (tileMode). */
enum NhSpriteTileMode {
    NH_SPRITE_TILE_CONTINUOUS = 0,
    NH_SPRITE_TILE_ADAPTIVE = 1
};

/* How a sprite renderer meets sprite masks (maskInteraction). */
enum NhSpriteMaskInteraction {
    NH_MASK_NONE = 0,
    NH_MASK_VISIBLE_INSIDE_MASK = 1,
    NH_MASK_VISIBLE_OUTSIDE_MASK = 2
};

/* The point a sprite renderer sorts by (spriteSortPoint). */
enum NhSpriteSortPoint {
    NH_SORT_POINT_CENTER = 0,
    NH_SORT_POINT_PIVOT = 1
};

/* How an audio source fades with distance (rolloffMode). */
enum NhAudioRolloffMode {
    NH_ROLLOFF_LOGARITHMIC = 0,
    NH_ROLLOFF_LINEAR = 1,
    NH_ROLLOFF_CUSTOM = 2
};

/* When an animator advances (updateMode). */
enum NhAnimatorUpdateMode {
    NH_ANIMATOR_UPDATE_NORMAL = 0,
    NH_ANIMATOR_UPDATE_ANIMATE_PHYSICS = 1,
    NH_ANIMATOR_UPDATE_UNSCALED_TIME = 2
};

/* What an animator does off screen (cullingMode). */
enum NhAnimatorCullingMode {
    NH_ANIMATOR_CULLING_ALWAYS_ANIMATE = 0,
    NH_ANIMATOR_CULLING_CULL_UPDATE_TRANSFORMS = 1,
    NH_ANIMATOR_CULLING_CULL_COMPLETELY = 2
};

/* The motion vectors of a renderer (motionVectorGenerationMode). */
enum NhMotionVectorMode {
    NH_MOTION_VECTOR_CAMERA = 0,
    NH_MOTION_VECTOR_OBJECT = 1,
    NH_MOTION_VECTOR_FORCE_NO_MOTION = 2
};

/* Where a canvas draws (canvasRenderMode). */
enum NhCanvasRenderMode {
    NH_CANVAS_RENDER_SCREEN_SPACE_OVERLAY = 0,
    NH_CANVAS_RENDER_SCREEN_SPACE_CAMERA = 1,
    NH_CANVAS_RENDER_WORLD_SPACE = 2
};

/* The unit of a constant-physical-size canvas (physicalUnit). */
enum NhPhysicalUnit {
    NH_UNIT_CENTIMETERS = 0,
    NH_UNIT_MILLIMETERS = 1,
    NH_UNIT_INCHES = 2,
    NH_UNIT_POINTS = 3,
    NH_UNIT_PICAS = 4
};

/* How a loaded texture wraps (wrapMode of LoadNativeTexture). */
enum NhTextureWrapMode {
    NH_TEXTURE_WRAP_REPEAT = 0,
    NH_TEXTURE_WRAP_CLAMP = 1,
    NH_TEXTURE_WRAP_MIRROR = 2,
    NH_TEXTURE_WRAP_MIRROR_ONCE = 3
};

/* Whether a node message needs a receiver (sendOptions): without one, RequireReceiver logs an error. */
enum NhSendMessageOptions {
    NH_SEND_REQUIRE_RECEIVER = 0,
    NH_SEND_DONT_REQUIRE_RECEIVER = 1
};

/* How a number display applies its factor to the base value (factorMode). */
enum NhFactorMode {
    NH_FACTOR_PLUS = 0,
    NH_FACTOR_MINUS = 1,
    NH_FACTOR_MULTIPLY = 2,
    NH_FACTOR_DIVID = 3,
    NH_FACTOR_EXPONENT = 4,
    NH_FACTOR_EXTRACT = 5
};

/* What a number display's filter looks at (filterTargetPattern). */
enum NhDisplayFilterTarget {
    NH_FILTER_TARGET_DISPLAY_SOURCE = 0,
    NH_FILTER_TARGET_CAST_RESULT = 1
};

/* When a drag deliverer reports itself active (activeMode). */
enum NhDragActiveMode {
    NH_DRAG_ACTIVE_POINTER_DOWN_UP = 0,
    NH_DRAG_ACTIVE_DRAG_BEGIN_END = 1
};

/* The asset class an asset path applier looks up (specifyType). */
enum NhSpecifyType {
    NH_SPECIFY_DEFAULT = 0,
    NH_SPECIFY_SPRITE = 1
};

/* The answer of GetNetworkReachability. */
enum NhNetworkReachability {
    NH_REACHABILITY_NOT_REACHABLE = 0,
    NH_REACHABILITY_REACHABLE_VIA_CARRIER_DATA_NETWORK = 1,
    NH_REACHABILITY_REACHABLE_VIA_LOCAL_AREA_NETWORK = 2
};

/* How a URL request ended (resultType of OnNetworkUrlResponceTerminate): 0 on success, else the web
 * failure; a negative number is a failure of another class, which resultName names. */
enum NhWebStatus {
    NH_WEB_SUCCESS = 0,
    NH_WEB_NAME_RESOLUTION_FAILURE = 1,
    NH_WEB_CONNECT_FAILURE = 2,
    NH_WEB_RECEIVE_FAILURE = 3,
    NH_WEB_SEND_FAILURE = 4,
    NH_WEB_PIPELINE_FAILURE = 5,
    NH_WEB_REQUEST_CANCELED = 6,
    NH_WEB_PROTOCOL_ERROR = 7,
    NH_WEB_CONNECTION_CLOSED = 8,
    NH_WEB_TRUST_FAILURE = 9,
    NH_WEB_SECURE_CHANNEL_FAILURE = 10,
    NH_WEB_SERVER_PROTOCOL_VIOLATION = 11,
    NH_WEB_KEEP_ALIVE_FAILURE = 12,
    NH_WEB_PENDING = 13,
    NH_WEB_TIMEOUT = 14,
    NH_WEB_PROXY_NAME_RESOLUTION_FAILURE = 15,
    NH_WEB_UNKNOWN_ERROR = 16,
    NH_WEB_MESSAGE_LENGTH_LIMIT_EXCEEDED = 17,
    NH_WEB_CACHE_ENTRY_NOT_FOUND = 18,
    NH_WEB_REQUEST_PROHIBITED_BY_CACHE_POLICY = 19,
    NH_WEB_REQUEST_PROHIBITED_BY_PROXY = 20
};

/* ---- Entry points, by family, in registration order. ---- */

/* ExpAssetBundle (AssetsInvoke, 18): bundles by location and their entries by name. */
/* Loads the bundle now (finishing a stepwise load) and retains it. */
typedef NhBool (*NhFn_AssetsInvoke_PreloadAssetBundle)(NhStrZeroTrmt bundleLocation);
#define NH_NAME_AssetsInvoke_PreloadAssetBundle "NativeInterface.AssetsInvoke.PreloadAssetBundle"
/* Drops the retain and unloads the bundle when nothing references it (with recursion, its dependences by
 * the same rule). */
typedef NhBool (*NhFn_AssetsInvoke_RelaseAssetBundle)(NhStrZeroTrmt bundleLocation, NhBool recursion);
#define NH_NAME_AssetsInvoke_RelaseAssetBundle "NativeInterface.AssetsInvoke.RelaseAssetBundle"
/* Starts or joins the stepwise load (120 seconds) and retains. */
typedef void (*NhFn_AssetsInvoke_AssetBundleAsynchronousLoad)(NhStrZeroTrmt bundleLocation);
#define NH_NAME_AssetsInvoke_AssetBundleAsynchronousLoad "NativeInterface.AssetsInvoke.AssetBundleAsynchronousLoad"
/* True while the stepwise load runs; lastError receives the load's error text (NH_STRBUFF_ZERO when
 * none). */
typedef NhBool (*NhFn_AssetsInvoke_AssetBundleAsynchronousStatus)(NhStrZeroTrmt bundleLocation,
    NhTypeRef /* NhStrBuff */ lastError);
#define NH_NAME_AssetsInvoke_AssetBundleAsynchronousStatus "NativeInterface.AssetsInvoke.AssetBundleAsynchronousStatus"
/* Keeps the listed bundles retained, unloads every other bundle that nothing references; always true. */
typedef NhBool (*NhFn_AssetsInvoke_UnloadAssetBundles)(NhStrBuff reserveBundleLocations);
#define NH_NAME_AssetsInvoke_UnloadAssetBundles "NativeInterface.AssetsInvoke.UnloadAssetBundles"
/* FetchBundle<Kind>: the handle of the bundle's entry of that name and kind; NH_STRBUFF_ZERO with the
 * last-error text on failure. A null bundleLocation selects the engine's built-in resources;
 * reappointHandle (null: none) asks for that handle; autoCreate has no effect. */
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleAnyScriptable)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleAnyScriptable "NativeInterface.AssetsInvoke.FetchBundleAnyScriptable"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundlePrefabSource)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundlePrefabSource "NativeInterface.AssetsInvoke.FetchBundlePrefabSource"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleFont)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleFont "NativeInterface.AssetsInvoke.FetchBundleFont"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleTexture)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleTexture "NativeInterface.AssetsInvoke.FetchBundleTexture"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleSprite)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleSprite "NativeInterface.AssetsInvoke.FetchBundleSprite"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleAudio)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleAudio "NativeInterface.AssetsInvoke.FetchBundleAudio"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleMaterial)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleMaterial "NativeInterface.AssetsInvoke.FetchBundleMaterial"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleSpriteFrames)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleSpriteFrames "NativeInterface.AssetsInvoke.FetchBundleSpriteFrames"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleModel)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleModel "NativeInterface.AssetsInvoke.FetchBundleModel"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleAnimatorController)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleAnimatorController "NativeInterface.AssetsInvoke.FetchBundleAnimatorController"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleMixerGroupForAudio)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleMixerGroupForAudio "NativeInterface.AssetsInvoke.FetchBundleMixerGroupForAudio"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleTimeline)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleTimeline "NativeInterface.AssetsInvoke.FetchBundleTimeline"
typedef NhStrBuff (*NhFn_AssetsInvoke_FetchBundleSignal)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, NhBool autoCreate, NhStrZeroTrmt reappointHandle);
#define NH_NAME_AssetsInvoke_FetchBundleSignal "NativeInterface.AssetsInvoke.FetchBundleSignal"

/* ExpAsyncBundle (AssetsInvoke, 14): bundle entries loaded over frames as numbered loading courses. */
/* True while the numbered course runs; false for ended and unknown numbers. */
typedef NhBool (*NhFn_AssetsInvoke_CheckAsyncCourseWorking)(int32_t courseHandle);
#define NH_NAME_AssetsInvoke_CheckAsyncCourseWorking "NativeInterface.AssetsInvoke.CheckAsyncCourseWorking"
/* AsyncBundle<Kind>: starts loading the entry over frames: 0 when its FetchBundle twin already names a
 * live asset of the kind, -1 when it names another kind (nothing started), else the loading course's
 * number for CheckAsyncCourseWorking. timeoutSec (seconds) limits the bundle's own load. */
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleAnyScriptable)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleAnyScriptable "NativeInterface.AssetsInvoke.AsyncBundleAnyScriptable"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundlePrefabSource)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundlePrefabSource "NativeInterface.AssetsInvoke.AsyncBundlePrefabSource"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleFont)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleFont "NativeInterface.AssetsInvoke.AsyncBundleFont"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleTexture)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleTexture "NativeInterface.AssetsInvoke.AsyncBundleTexture"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleSprite)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleSprite "NativeInterface.AssetsInvoke.AsyncBundleSprite"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleAudio)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleAudio "NativeInterface.AssetsInvoke.AsyncBundleAudio"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleMaterial)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleMaterial "NativeInterface.AssetsInvoke.AsyncBundleMaterial"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleSpriteFrames)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleSpriteFrames "NativeInterface.AssetsInvoke.AsyncBundleSpriteFrames"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleModel)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleModel "NativeInterface.AssetsInvoke.AsyncBundleModel"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleAnimatorController)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleAnimatorController "NativeInterface.AssetsInvoke.AsyncBundleAnimatorController"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleMixerGroupForAudio)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleMixerGroupForAudio "NativeInterface.AssetsInvoke.AsyncBundleMixerGroupForAudio"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleTimeline)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt entryName, float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleTimeline "NativeInterface.AssetsInvoke.AsyncBundleTimeline"
typedef int32_t (*NhFn_AssetsInvoke_AsyncBundleSignal)(NhStrZeroTrmt bundleLocation, NhStrZeroTrmt entryName,
    float timeoutSec);
#define NH_NAME_AssetsInvoke_AsyncBundleSignal "NativeInterface.AssetsInvoke.AsyncBundleSignal"

/* ExpAssetNative (AssetsInvoke, 13): assets from loose files and from assets that already have handles. */
/* Forgets every source sign with its asset's handles except those of the listed handles' assets; a null or
 * empty list forgets all. */
typedef void (*NhFn_AssetsInvoke_RelaseAssetCaches)(NhStrBuff reserveHandles);
#define NH_NAME_AssetsInvoke_RelaseAssetCaches "NativeInterface.AssetsInvoke.RelaseAssetCaches"
/* True when the handle names a live asset (nothing is asked). */
typedef NhBool (*NhFn_AssetsInvoke_CheckCachedAsset)(NhStrZeroTrmt assetHandle);
#define NH_NAME_AssetsInvoke_CheckCachedAsset "NativeInterface.AssetsInvoke.CheckCachedAsset"
/* A dynamic font over an operating-system font, by name. */
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeOSFont)(NhStrZeroTrmt reappointHandle, NhStrZeroTrmt fontName,
    int32_t defaultSize);
#define NH_NAME_AssetsInvoke_LoadNativeOSFont "NativeInterface.AssetsInvoke.LoadNativeOSFont"
/* A loose image file with mip chain and wrap mode flags. */
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeTexture)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt resourceLocation, int32_t useMipMap, int32_t /* NhTextureWrapMode */ wrapMode);
#define NH_NAME_AssetsInvoke_LoadNativeTexture "NativeInterface.AssetsInvoke.LoadNativeTexture"
/* A loose image file with the settings of its YAML settings file. */
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeTextureWithMeta)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt resourceLocation, NhStrZeroTrmt metaPath);
#define NH_NAME_AssetsInvoke_LoadNativeTextureWithMeta "NativeInterface.AssetsInvoke.LoadNativeTextureWithMeta"
/* A sprite cut from a texture (rectangle and border in pixels, centred pivot, 100 pixels per unit, tight
 * mesh); an unknown texture answers the zero buffer with no text, a rectangle or border the engine refuses
 * fails the call (reported). */
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeSprite)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt textureHandle, float xMin, float yMin, float width, float heigth, float borderLeft,
    float borderBottom, float borderRight, float borderTop);
#define NH_NAME_AssetsInvoke_LoadNativeSprite "NativeInterface.AssetsInvoke.LoadNativeSprite"
/* Loads the texture as LoadNativeTextureWithMeta does, then answers the sprite registered under the
 * texture, settings file and entry name; nothing registers such sprites yet, so the zero buffer. */
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeSpriteWithMeta)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt resourceLocation, NhStrZeroTrmt metaPath, NhStrZeroTrmt entryName);
#define NH_NAME_AssetsInvoke_LoadNativeSpriteWithMeta "NativeInterface.AssetsInvoke.LoadNativeSpriteWithMeta"
/* An empty sprite-frame sequence, one per name. */
typedef NhStrBuff (*NhFn_AssetsInvoke_CreateNativeSpriteFrames)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt resourceLocation);
#define NH_NAME_AssetsInvoke_CreateNativeSpriteFrames "NativeInterface.AssetsInvoke.CreateNativeSpriteFrames"
/* Appends a frame (kept frames with appendOrReset, else none first); a duration of 0 or less adds none;
 * false without a sequence. A frame's sprite handle may name a texture (its whole-texture sprite) or
 * nothing (a frame without a sprite). */
typedef NhBool (*NhFn_AssetsInvoke_ModifyNativeSpriteFrameEntry)(NhStrZeroTrmt spriteFrameHandle,
    NhBool appendOrReset, float durationScale, NhStrZeroTrmt assetSprite);
#define NH_NAME_AssetsInvoke_ModifyNativeSpriteFrameEntry "NativeInterface.AssetsInvoke.ModifyNativeSpriteFrameEntry"
/* The sum of the frame durations; 0 without a sequence. */
typedef float (*NhFn_AssetsInvoke_FetchNativeSpriteFramesAllWeight)(NhStrZeroTrmt spriteFramesHandle);
#define NH_NAME_AssetsInvoke_FetchNativeSpriteFramesAllWeight "NativeInterface.AssetsInvoke.FetchNativeSpriteFramesAllWeight"
/* LoadNativeModelFrom<Kind>Bundle: a model made from the asset assetBaseModel names and an optional
 * animator controller (null: none), placed on a canvas of canvasW x canvasH pixels with the anchor in
 * pixels from the left and the top, scaled by canvasScale; stringParams are extra parameters (null:
 * none). A canvas side of 0 or a key given twice fails the call. */
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeModelFromLive2dBundle)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt assetBaseModel, NhStrZeroTrmt assetAnimatorControler, int32_t canvasW, int32_t canvasH,
    int32_t anchorX, int32_t anchorY, float canvasScale, NhStrZeroTrmt stringParams);
#define NH_NAME_AssetsInvoke_LoadNativeModelFromLive2dBundle "NativeInterface.AssetsInvoke.LoadNativeModelFromLive2dBundle"
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeModelFromSpineBundle)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt assetBaseModel, NhStrZeroTrmt assetAnimatorControler, int32_t canvasW, int32_t canvasH,
    int32_t anchorX, int32_t anchorY, float canvasScale, NhStrZeroTrmt stringParams);
#define NH_NAME_AssetsInvoke_LoadNativeModelFromSpineBundle "NativeInterface.AssetsInvoke.LoadNativeModelFromSpineBundle"
typedef NhStrBuff (*NhFn_AssetsInvoke_LoadNativeModelFromTextureBundle)(NhStrZeroTrmt reappointHandle,
    NhStrZeroTrmt assetBaseModel, NhStrZeroTrmt assetAnimatorControler, int32_t canvasW, int32_t canvasH,
    int32_t anchorX, int32_t anchorY, float canvasScale, NhStrZeroTrmt stringParams);
#define NH_NAME_AssetsInvoke_LoadNativeModelFromTextureBundle "NativeInterface.AssetsInvoke.LoadNativeModelFromTextureBundle"

/* ExpAssetFetch (AssetsInvoke, 2): questions about assets. */
/* A sprite's (or a texture's whole-texture sprite's) size in texture pixels; false without a sprite. */
typedef NhBool (*NhFn_AssetsInvoke_GetAssetDimensionOfSprite)(NhStrZeroTrmt assetSprite,
    NhTypeRef /* float */ xSizeOut, NhTypeRef /* float */ ySizeOut);
#define NH_NAME_AssetsInvoke_GetAssetDimensionOfSprite "NativeInterface.AssetsInvoke.GetAssetDimensionOfSprite"
typedef NhBool (*NhFn_AssetsInvoke_GetAssetParameterOfMixerGroupForAudio)(NhStrZeroTrmt assetMixerGroup,
    NhStrZeroTrmt parameterKey, NhTypeRef /* float */ valueOut);
#define NH_NAME_AssetsInvoke_GetAssetParameterOfMixerGroupForAudio "NativeInterface.AssetsInvoke.GetAssetParameterOfMixerGroupForAudio"

/* ExpAssetModify (AssetsInvoke, 2): exposed parameters of an audio mixer group. */
/* The exposed parameter of the group's mixer back to its default; false without group, mixer or
 * parameter. */
typedef NhBool (*NhFn_AssetsInvoke_ClearAssetParameterOfMixerGroupForAudio)(NhStrZeroTrmt assetMixerGroup,
    NhStrZeroTrmt parameterKey);
#define NH_NAME_AssetsInvoke_ClearAssetParameterOfMixerGroupForAudio "NativeInterface.AssetsInvoke.ClearAssetParameterOfMixerGroupForAudio"
/* Sets an exposed parameter of the group's mixer (two groups of one mixer share them); false without
 * group, mixer or parameter. */
typedef NhBool (*NhFn_AssetsInvoke_ModifyAssetParameterOfMixerGroupForAudio)(NhStrZeroTrmt assetMixerGroup,
    NhStrZeroTrmt parameterKey, float value);
#define NH_NAME_AssetsInvoke_ModifyAssetParameterOfMixerGroupForAudio "NativeInterface.AssetsInvoke.ModifyAssetParameterOfMixerGroupForAudio"

/* ExpExternal (ExternalInvoke, 6): external kits (modules, sign-in, accounts, in-app pages). */
/* The zero buffer. */
typedef NhStrBuff (*NhFn_ExternalInvoke_ExternalCallModuleFunctionWithKey)(NhStrZeroTrmt moduleKey,
    NhStrBuff paramOrders);
#define NH_NAME_ExternalInvoke_ExternalCallModuleFunctionWithKey "NativeInterface.ExternalInvoke.ExternalCallModuleFunctionWithKey"
/* The zero buffer (and with a kit that offers no modes). */
typedef NhStrBuff (*NhFn_ExternalInvoke_ExternalGetModuleSignValidateMode)(void);
#define NH_NAME_ExternalInvoke_ExternalGetModuleSignValidateMode "NativeInterface.ExternalInvoke.ExternalGetModuleSignValidateMode"
/* The yellow fatal line "Sign Validate Error: External Kit Not Supported", then at once the sign-in
 * callback with a null mode, -1, null texts and "External Kit Not Supported". */
typedef void (*NhFn_ExternalInvoke_ExternalCallModuleSignValidateLogin)(NhStrZeroTrmt signEntryMode,
    NhStrZeroTrmt expectedUsername, NhStrZeroTrmt expectedPassword, NhStrBuff expectedExtraParams);
#define NH_NAME_ExternalInvoke_ExternalCallModuleSignValidateLogin "NativeInterface.ExternalInvoke.ExternalCallModuleSignValidateLogin"
/* Nothing. */
typedef void (*NhFn_ExternalInvoke_ExternalCallModuleSignValidateLogout)(void);
#define NH_NAME_ExternalInvoke_ExternalCallModuleSignValidateLogout "NativeInterface.ExternalInvoke.ExternalCallModuleSignValidateLogout"
/* Without a kit: the yellow fatal line "Updaet Account Error: External Kit Not Supported". */
typedef void (*NhFn_ExternalInvoke_ExternalCallModuleUpdateAccountStatus)(NhStrZeroTrmt nativeHostRegion,
    NhStrZeroTrmt nativeOwnerIdentify, int64_t accountID, NhStrZeroTrmt nickname,
    NhStrZeroTrmt extraEntryUrl);
#define NH_NAME_ExternalInvoke_ExternalCallModuleUpdateAccountStatus "NativeInterface.ExternalInvoke.ExternalCallModuleUpdateAccountStatus"
/* The grey fatal line "Open Url: External Kit Not Supported". */
typedef void (*NhFn_ExternalInvoke_ExternalCallOpenUrlInActivity)(NhStrZeroTrmt url);
#define NH_NAME_ExternalInvoke_ExternalCallOpenUrlInActivity "NativeInterface.ExternalInvoke.ExternalCallOpenUrlInActivity"

/* ExpGUI (GUIInvoke, 12): the overlay: log lines, fatal messages, statistics and named layout areas. */
/* Levels 0 to 4 (trace, info, warning, error, fatal): an overlay line in color32 (0xRRGGBBAA), prefixed
 * "[WARN]", "[ERR]" or "[ASSERT]" from level 2 up and shortened on request from level 1 up; levels 1 to 4
 * also go to the engine log in full; other levels do nothing. A null content gives an empty text but
 * cannot be shortened (a reported failure; nothing is added). */
typedef void (*NhFn_GUIInvoke_DebugLog)(NhStrZeroTrmt content, int32_t /* NhLogLevel */ logLevel,
    NhColor color32, NhBool interceptedPrint);
#define NH_NAME_GUIInvoke_DebugLog "NativeInterface.GUIInvoke.DebugLog"
/* The content to the engine log as an error, the red overlay line "[ASSERT]{0}:{1}", and, while a host
 * configuration is stored, title and content to its fatal-message operation. A fatal message shown while
 * one is being passed on (the native module answering the critical message with another) is shown but not
 * passed on again, so the exchange always ends. */
typedef void (*NhFn_GUIInvoke_ShowFatalMessage)(NhStrZeroTrmt title, NhStrZeroTrmt content);
#define NH_NAME_GUIInvoke_ShowFatalMessage "NativeInterface.GUIInvoke.ShowFatalMessage"
/* The statistics panel on or off. */
typedef void (*NhFn_GUIInvoke_EnableDisplayStat)(NhBool isEnable);
#define NH_NAME_GUIInvoke_EnableDisplayStat "NativeInterface.GUIInvoke.EnableDisplayStat"
/* A scrolling root area of that name at the screen region (xMin, yMin, width, height); always true
 * (another area of the same name may exist). */
typedef NhBool (*NhFn_GUIInvoke_CreateHorizontalLayout)(NhStrZeroTrmt name, float xMin, float yMin,
    float width, float height);
#define NH_NAME_GUIInvoke_CreateHorizontalLayout "NativeInterface.GUIInvoke.CreateHorizontalLayout"
/* As CreateHorizontalLayout, its items stacked vertically. */
typedef NhBool (*NhFn_GUIInvoke_CreateVerticalLayout)(NhStrZeroTrmt name, float xMin, float yMin, float width,
    float height);
#define NH_NAME_GUIInvoke_CreateVerticalLayout "NativeInterface.GUIInvoke.CreateVerticalLayout"
/* Detaches the first area of that name with everything under it. */
typedef NhBool (*NhFn_GUIInvoke_RemoveGUILayout)(NhStrZeroTrmt name);
#define NH_NAME_GUIInvoke_RemoveGUILayout "NativeInterface.GUIInvoke.RemoveGUILayout"
/* Removes its children; both false when there is no such area. */
typedef NhBool (*NhFn_GUIInvoke_ClearLayoutContent)(NhStrZeroTrmt name);
#define NH_NAME_GUIInvoke_ClearLayoutContent "NativeInterface.GUIInvoke.ClearLayoutContent"
/* A spacer of width x height under the first area named parent (false, and nothing made, when there is
 * none); with removeDuplicated it takes the place of the area's first child of the same name. */
typedef NhBool (*NhFn_GUIInvoke_Blank)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool removeDuplicated,
    float width, float height);
#define NH_NAME_GUIInvoke_Blank "NativeInterface.GUIInvoke.Blank"
/* A label under the first area named parent (false, and nothing made, when there is none); with
 * isReplace it takes the place of the area's first child of the same name. The default label style is
 * used whatever fontName and fontSize say. */
typedef NhBool (*NhFn_GUIInvoke_LableText)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool isReplace,
    NhStrZeroTrmt text, NhColor color32, NhStrZeroTrmt fontName, int32_t fontSize);
#define NH_NAME_GUIInvoke_LableText "NativeInterface.GUIInvoke.LableText"
/* Accepted and answered true; it makes nothing. */
typedef NhBool (*NhFn_GUIInvoke_BoxText)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool isReplace,
    NhStrZeroTrmt text, NhColor color32, NhStrZeroTrmt fontName, int32_t fontSize);
#define NH_NAME_GUIInvoke_BoxText "NativeInterface.GUIInvoke.BoxText"
/* Accepted and answered true; it makes nothing. */
typedef NhBool (*NhFn_GUIInvoke_ButtonText)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool isReplace,
    NhStrZeroTrmt text, NhColor color32, NhStrZeroTrmt fontName, int32_t fontSize, uint32_t signalID,
    NhStrZeroTrmt signalName);
#define NH_NAME_GUIInvoke_ButtonText "NativeInterface.GUIInvoke.ButtonText"
/* Accepted and answered true; it makes nothing. */
typedef NhBool (*NhFn_GUIInvoke_ToggleText)(NhStrZeroTrmt parent, NhStrZeroTrmt name, NhBool isReplace,
    NhStrZeroTrmt text, NhColor color32, NhStrZeroTrmt fontName, int32_t fontSize, uint32_t signalID,
    NhStrZeroTrmt signalName);
#define NH_NAME_GUIInvoke_ToggleText "NativeInterface.GUIInvoke.ToggleText"

/* ExpHeuristic (HeuristicInvoke, 3): answers to the host's questions, while their callbacks run. */
/* Appends a copy of the block to the open file-data question and answers its length; -1 (nothing kept) for
 * a number that names no open file-data question, or one whose blocks an error result has dropped. A
 * negative length, or a null pointer with a positive length, fails the call (reported, 0). */
typedef int32_t (*NhFn_HeuristicInvoke_PushExpectedContextBuffer)(NhStrBuff blockBuff, void* contextPtr);
#define NH_NAME_HeuristicInvoke_PushExpectedContextBuffer "NativeInterface.HeuristicInvoke.PushExpectedContextBuffer"
/* Sets the question's result text (null: none), replacing an earlier one; a non-zero hasError drops the
 * blocks so far and fails the question. totalSize is not used. */
typedef void (*NhFn_HeuristicInvoke_PushExpectedContextResult)(int32_t hasError, NhStrZeroTrmt resultDesc,
    int32_t totalSize, void* contextPtr);
#define NH_NAME_HeuristicInvoke_PushExpectedContextResult "NativeInterface.HeuristicInvoke.PushExpectedContextResult"
/* Appends a copy of depenceLocation to the open dependence question; a null location is skipped.
 * bundleLocation is not used. */
typedef void (*NhFn_HeuristicInvoke_PushExpectedBundleDependence)(NhStrZeroTrmt bundleLocation,
    NhStrZeroTrmt depenceLocation, void* contextPtr);
#define NH_NAME_HeuristicInvoke_PushExpectedBundleDependence "NativeInterface.HeuristicInvoke.PushExpectedBundleDependence"

/* ExpInspect (InspectInvoke, 6): records pushed while an inspection callback runs. */
typedef void (*NhFn_InspectInvoke_PushEditorAppendVelkCoroutine)(NhStrZeroTrmt spaceName,
    NhStrZeroTrmt coroutineName, float expiredTime);
#define NH_NAME_InspectInvoke_PushEditorAppendVelkCoroutine "NativeInterface.InspectInvoke.PushEditorAppendVelkCoroutine"
typedef void (*NhFn_InspectInvoke_PushEditorAppendVelkSpaceStatus)(NhStrZeroTrmt spaceName,
    NhStrZeroTrmt typeName, NhStrZeroTrmt loadingPath, int32_t totalKiloBytes);
#define NH_NAME_InspectInvoke_PushEditorAppendVelkSpaceStatus "NativeInterface.InspectInvoke.PushEditorAppendVelkSpaceStatus"
typedef void (*NhFn_InspectInvoke_PushEditorAppendObjectCustomBinaryParamKey)(int32_t paramID);
#define NH_NAME_InspectInvoke_PushEditorAppendObjectCustomBinaryParamKey "NativeInterface.InspectInvoke.PushEditorAppendObjectCustomBinaryParamKey"
typedef void (*NhFn_InspectInvoke_PushEditorAppendObjectBinaryParamData)(NhStrBuff entryData);
#define NH_NAME_InspectInvoke_PushEditorAppendObjectBinaryParamData "NativeInterface.InspectInvoke.PushEditorAppendObjectBinaryParamData"
typedef void (*NhFn_InspectInvoke_PushEditorAppendObjectShotcutPair)(NhStrZeroTrmt key,
    NhStrZeroTrmt handleCode);
#define NH_NAME_InspectInvoke_PushEditorAppendObjectShotcutPair "NativeInterface.InspectInvoke.PushEditorAppendObjectShotcutPair"
typedef void (*NhFn_InspectInvoke_PushEditorAppendObjectCoactionWorkingTag)(int32_t coactionTag,
    NhStrBuff instanceList);
#define NH_NAME_InspectInvoke_PushEditorAppendObjectCoactionWorkingTag "NativeInterface.InspectInvoke.PushEditorAppendObjectCoactionWorkingTag"

/* ExpLinear (LinearInvoke, 2): rotation arithmetic. */
/* The Euler angles of the shortest-arc rotation from one direction to the other; each angle below
 * -0.005729578 gets 360 added, one above 359.99426 gets 360 taken off. Opposite directions turn 180
 * degrees about right x from (up x from when from lies along x). A zero-length or non-finite vector
 * answers false. */
typedef NhBool (*NhFn_LinearInvoke_CalculateRotationFromToVector)(NhFloatVector3D from, NhFloatVector3D to,
    NhTypeRef /* NhFloatVector3D */ eulerOut);
#define NH_NAME_LinearInvoke_CalculateRotationFromToVector "NativeInterface.LinearInvoke.CalculateRotationFromToVector"
/* Begin turned by the Euler angles; a non-finite input answers false. */
typedef NhBool (*NhFn_LinearInvoke_CalculateVectorByRotation)(NhFloatVector3D begin, NhFloatVector3D euler,
    NhTypeRef /* NhFloatVector3D */ endOut);
#define NH_NAME_LinearInvoke_CalculateVectorByRotation "NativeInterface.LinearInvoke.CalculateVectorByRotation"

/* ExpCommonObjectDetail (ObjectsInvoke, 12): finding scene nodes and reading their state. */
/* The part the grope pattern names (never the node as fallback). */
typedef NhStrBuff (*NhFn_ObjectsInvoke_FindObjectByGrope)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern);
#define NH_NAME_ObjectsInvoke_FindObjectByGrope "NativeInterface.ObjectsInvoke.FindObjectByGrope"
/* The node's trunk. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_GetObjectAffiliatedTrunk)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch);
#define NH_NAME_ObjectsInvoke_GetObjectAffiliatedTrunk "NativeInterface.ObjectsInvoke.GetObjectAffiliatedTrunk"
/* A named affiliated part of a trunk. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_FindObjectInNameOfPrefab)(NhStrZeroTrmt prefabStr,
    int32_t /* NhMatchMode */ prefabMatch, NhStrZeroTrmt objectName);
#define NH_NAME_ObjectsInvoke_FindObjectInNameOfPrefab "NativeInterface.ObjectsInvoke.FindObjectInNameOfPrefab"
/* The parent. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_GetNodeParent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern);
#define NH_NAME_ObjectsInvoke_GetNodeParent "NativeInterface.ObjectsInvoke.GetNodeParent"
/* The children (an empty key with Self: the scene's roots). */
typedef NhStrBuff (*NhFn_ObjectsInvoke_GetNodeChildren)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern);
#define NH_NAME_ObjectsInvoke_GetNodeChildren "NativeInterface.ObjectsInvoke.GetNodeChildren"
/* The short class names of the node's components. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_GetNodeComponentTypes)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern);
#define NH_NAME_ObjectsInvoke_GetNodeComponentTypes "NativeInterface.ObjectsInvoke.GetNodeComponentTypes"
/* The main camera's node. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_FetchMainCamera)(void);
#define NH_NAME_ObjectsInvoke_FetchMainCamera "NativeInterface.ObjectsInvoke.FetchMainCamera"
/* Name, active flags, sibling index, static flag, layer, tag. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchNodeBaseStatus)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ objectNameOut, NhTypeRef /* NhBool */ isSelfActiveOut,
    NhTypeRef /* NhBool */ isSelfAndParentsActiveOut, NhTypeRef /* int32_t */ siblingIndexOut,
    NhTypeRef /* NhBool */ isStaticOut, NhTypeRef /* int32_t */ layerOut, NhTypeRef /* NhStrBuff */ tagOut);
#define NH_NAME_ObjectsInvoke_FetchNodeBaseStatus "NativeInterface.ObjectsInvoke.FetchNodeBaseStatus"
/* A point carried from one node's space into another's. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchNodePositionTransformed)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhFloatVector3D localPosition, NhStrZeroTrmt referkeyStr, int32_t /* NhMatchMode */ referkeyMatch,
    int32_t /* NhGropePattern */ referGropePattern, NhTypeRef /* NhFloatVector3D */ positionOut);
#define NH_NAME_ObjectsInvoke_FetchNodePositionTransformed "NativeInterface.ObjectsInvoke.FetchNodePositionTransformed"
/* Position, rotation, scale, each local or world. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchNodeTransform)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhFloatVector3D */ positionOut, NhBool positionIsGlobal,
    NhTypeRef /* NhFloatVector3D */ rotationOut, NhBool rotationIsGlobal,
    NhTypeRef /* NhFloatVector3D */ scaleOut, NhBool scaleIsGlobal);
#define NH_NAME_ObjectsInvoke_FetchNodeTransform "NativeInterface.ObjectsInvoke.FetchNodeTransform"
/* The settings of the node's sprite renderer. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchSpriteRendererGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ assetSpriteOut, NhTypeRef /* NhColor */ color32Out,
    NhTypeRef /* int32_t */ orderInLayerOut, NhTypeRef /* NhBool */ isFlipXOut,
    NhTypeRef /* NhBool */ isFlipYOut, NhTypeRef /* int32_t NhSpriteDrawMode */ drawModeOut,
    NhTypeRef /* NhFloatPoint2D */ modeSizeOut, NhTypeRef /* int32_t NhSpriteTileMode */ tileModeOut,
    NhTypeRef /* float */ adaptiveModeThresholdOut,
    NhTypeRef /* int32_t NhSpriteMaskInteraction */ maskInteractionOut,
    NhTypeRef /* int32_t NhSpriteSortPoint */ spriteSortPointOut);
#define NH_NAME_ObjectsInvoke_FetchSpriteRendererGeneral "NativeInterface.ObjectsInvoke.FetchSpriteRendererGeneral"
/* The settings of the node's audio source. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchAudioSourceGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ assetAudioOut, NhTypeRef /* float */ timePositionOut,
    NhTypeRef /* NhBool */ isMuteOut, NhTypeRef /* NhBool */ bypassEffectsOut,
    NhTypeRef /* NhBool */ isLoopOut, NhTypeRef /* float */ volumeOut, NhTypeRef /* float */ pitchOut,
    NhTypeRef /* NhStrBuff */ assetMixerGroupOut, NhTypeRef /* float */ spatialBlendOut,
    NhTypeRef /* float */ dopplerLevelOut, NhTypeRef /* float */ spreadOut,
    NhTypeRef /* int32_t NhAudioRolloffMode */ rolloffModeOut, NhTypeRef /* float */ minDistanceOut,
    NhTypeRef /* float */ maxDistanceOut, NhTypeRef /* int32_t */ priorityOut);
#define NH_NAME_ObjectsInvoke_FetchAudioSourceGeneral "NativeInterface.ObjectsInvoke.FetchAudioSourceGeneral"

/* ExpCommonObjectModify (ObjectsInvoke, 25): changing scene nodes outside the UI layer. */
/* (keyStr, keyMatch: the node itself, no grope pattern). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeParent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, NhStrZeroTrmt parentStr, int32_t /* NhMatchMode */ parentMatch,
    int32_t /* NhGropePattern */ parentGropePattern, NhBool worldPositionStays, int32_t siblingIndex);
#define NH_NAME_ObjectsInvoke_ModifyNodeParent "NativeInterface.ObjectsInvoke.ModifyNodeParent"
/* The node's place among its siblings. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeSiblingIndex)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, int32_t siblingIndex);
#define NH_NAME_ObjectsInvoke_ModifyNodeSiblingIndex "NativeInterface.ObjectsInvoke.ModifyNodeSiblingIndex"
/* Destroys the node (or, with deleteChildrenOnly, its children) at the end of the frame; their names
 * are emptied at once. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeDelete)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool deleteChildrenOnly);
#define NH_NAME_ObjectsInvoke_ModifyNodeDelete "NativeInterface.ObjectsInvoke.ModifyNodeDelete"
/* Removes every component of that exact short class name; the transform and the host's own records
 * stay, with a warning. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeRemoveComponent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt componentCode);
#define NH_NAME_ObjectsInvoke_ModifyNodeRemoveComponent "NativeInterface.ObjectsInvoke.ModifyNodeRemoveComponent"
/* Shows (true) or hides (false) the node with everything under it. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeActiveStatus)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool isSelfActive);
#define NH_NAME_ObjectsInvoke_ModifyNodeActiveStatus "NativeInterface.ObjectsInvoke.ModifyNodeActiveStatus"
/* Calls functionName on the node's components; the buffer split at its 0 bytes is the one argument. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeSendMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt functionName,
    NhStrBuff functionArguments, int32_t /* NhSendMessageOptions */ sendOptions);
#define NH_NAME_ObjectsInvoke_ModifyNodeSendMessage "NativeInterface.ObjectsInvoke.ModifyNodeSendMessage"
/* The position, world with positionIsGlobal, else local to the parent. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodePosition)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhFloatVector3D position,
    NhBool positionIsGlobal);
#define NH_NAME_ObjectsInvoke_ModifyNodePosition "NativeInterface.ObjectsInvoke.ModifyNodePosition"
/* The rotation as Euler angles in degrees, world with rotationIsGlobal, else local. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeRotation)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhFloatVector3D rotation,
    NhBool rotationIsGlobal);
#define NH_NAME_ObjectsInvoke_ModifyNodeRotation "NativeInterface.ObjectsInvoke.ModifyNodeRotation"
/* The scale; a world scale is turned local per axis by the parent's world scale (an axis where that is
 * 0 keeps its local scale). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeScale)(NhStrZeroTrmt keyStr, int32_t /* NhMatchMode */ keyMatch,
    int32_t /* NhGropePattern */ gropePattern, NhFloatVector3D scale, NhBool scaleIsGlobal);
#define NH_NAME_ObjectsInvoke_ModifyNodeScale "NativeInterface.ObjectsInvoke.ModifyNodeScale"
/* The node's sprite renderer (added with autoGenerate); each given optional input is applied in
 * parameter order, a null one leaves its setting. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySpriteRendererBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetSprite, NhTypeFetcher /* NhColor */ color32,
    NhTypeFetcher /* NhStrZeroTrmt */ assetMaterial, NhTypeFetcher /* int32_t */ orderInLayer,
    NhTypeFetcher /* NhBool */ isFlipX, NhTypeFetcher /* NhBool */ isFlipY,
    NhTypeFetcher /* int32_t NhSpriteDrawMode */ drawMode, NhTypeFetcher /* NhFloatPoint2D */ modeSize,
    NhTypeFetcher /* int32_t NhSpriteTileMode */ tileMode, NhTypeFetcher /* float */ adaptiveModeThreshold,
    NhTypeFetcher /* int32_t NhSpriteMaskInteraction */ maskInteraction,
    NhTypeFetcher /* int32_t NhSpriteSortPoint */ spriteSortPoint);
#define NH_NAME_ObjectsInvoke_ModifySpriteRendererBasic "NativeInterface.ObjectsInvoke.ModifySpriteRendererBasic"
/* The node's audio source (added with autoGenerate): clip, play position in seconds, loop;
 * play-on-wake goes off first. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAudioSourceBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetAudio, NhTypeFetcher /* float */ timePosition,
    NhTypeFetcher /* NhBool */ isLoop);
#define NH_NAME_ObjectsInvoke_ModifyAudioSourceBasic "NativeInterface.ObjectsInvoke.ModifyAudioSourceBasic"
/* Mute, effects bypass, volume (0 to 1) and pitch of the node's audio source; play-on-wake goes off
 * first. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAudioSourceBaseSetting)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool isMute,
    NhBool bypassEffects, float volume, float pitch);
#define NH_NAME_ObjectsInvoke_ModifyAudioSourceBaseSetting "NativeInterface.ObjectsInvoke.ModifyAudioSourceBaseSetting"
/* Mixer group (one that does not resolve routes to the default output), spatial blend (0 2D to 1 3D),
 * Doppler level, spread in degrees, roll-off, distances in world units, priority. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAudioSourceAdvanceSetting)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt assetMixerGroup, float spatialBlend, float dopplerLevel, float spread,
    int32_t /* NhAudioRolloffMode */ rolloffMode, float minDistance, float maxDistance, int32_t priority);
#define NH_NAME_ObjectsInvoke_ModifyAudioSourceAdvanceSetting "NativeInterface.ObjectsInvoke.ModifyAudioSourceAdvanceSetting"
/* isPause and isActive: true, true unpauses (a stopped source stays stopped); true, false pauses;
 * false, true plays from the start; false, false stops. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAudioSourcePlayActivity)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool isPause,
    NhBool isActive);
#define NH_NAME_ObjectsInvoke_ModifyAudioSourcePlayActivity "NativeInterface.ObjectsInvoke.ModifyAudioSourcePlayActivity"
/* Plays the clip once at volumeScale; false for a clip that does not resolve. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAudioSourcePlayOneShot)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt assetAudio,
    float volumeScale);
#define NH_NAME_ObjectsInvoke_ModifyAudioSourcePlayOneShot "NativeInterface.ObjectsInvoke.ModifyAudioSourcePlayOneShot"
/* The node's constraint on or off and locked or not; false, with the reason in the last-error slot,
 * without one. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyConstraintActive)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool constraintActive,
    NhBool locked);
#define NH_NAME_ObjectsInvoke_ModifyConstraintActive "NativeInterface.ObjectsInvoke.ModifyConstraintActive"
/* The node's follow-a-source component first: its source becomes the node sourceHandle names.
 * Otherwise the node's constraint: a known handle is appended at sourceWeight (appendOrReset) or
 * becomes the only source; an unknown one leaves the sources (append) or empties them (reset). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyConstraintSource)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt sourceHandle, float sourceWeight);
#define NH_NAME_ObjectsInvoke_ModifyConstraintSource "NativeInterface.ObjectsInvoke.ModifyConstraintSource"
/* The node's animator (added with autoGenerate); a null optional input leaves its setting. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAnimatorBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetController, NhTypeFetcher /* NhBool */ applyRootMotion,
    NhTypeFetcher /* int32_t NhAnimatorUpdateMode */ updateMode,
    NhTypeFetcher /* int32_t NhAnimatorCullingMode */ cullingMode,
    NhTypeFetcher /* NhBool */ keepStateOnDisable);
#define NH_NAME_ObjectsInvoke_ModifyAnimatorBasic "NativeInterface.ObjectsInvoke.ModifyAnimatorBasic"
/* Sets (true) or resets (false) the named trigger; a null name is the empty name. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAnimatorSetTrigger)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt triggerName,
    NhBool setOrClear);
#define NH_NAME_ObjectsInvoke_ModifyAnimatorSetTrigger "NativeInterface.ObjectsInvoke.ModifyAnimatorSetTrigger"
/* Sets the named integer parameter. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAnimatorSetValue)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt keyName,
    int32_t value);
#define NH_NAME_ObjectsInvoke_ModifyAnimatorSetValue "NativeInterface.ObjectsInvoke.ModifyAnimatorSetValue"
/* Plays the named state (null: the layer's current state) on the given layer (null: every layer from 0
 * up) from fixedTime seconds (null: 0). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAnimatorPlayStateInFixedTime)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeFetcher /* NhStrZeroTrmt */ stateName, NhTypeFetcher /* int32_t */ stateLayer,
    NhTypeFetcher /* float */ fixedTime);
#define NH_NAME_ObjectsInvoke_ModifyAnimatorPlayStateInFixedTime "NativeInterface.ObjectsInvoke.ModifyAnimatorPlayStateInFixedTime"
/* The node's renderer of any kind, never added: the material list (it replaces the whole list; a
 * handle that does not resolve leaves an empty place), priority, motion vectors, occlusion. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyRendererGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeFetcher /* NhArrayPtr of NhStrZeroTrmt */ assetMaterials,
    NhTypeFetcher /* int32_t */ rendererPriority,
    NhTypeFetcher /* int32_t NhMotionVectorMode */ motionVectorGenerationMode,
    NhTypeFetcher /* NhBool */ allowOcclusionWhenDynamic);
#define NH_NAME_ObjectsInvoke_ModifyRendererGeneral "NativeInterface.ObjectsInvoke.ModifyRendererGeneral"
/* The node's sorting group (added with autoGenerate): layer name and order. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySortingGroupOfRenderingBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ sortingLayerName, NhTypeFetcher /* int32_t */ sortingOrder);
#define NH_NAME_ObjectsInvoke_ModifySortingGroupOfRenderingBasic "NativeInterface.ObjectsInvoke.ModifySortingGroupOfRenderingBasic"
/* The node's text mesh (added with autoGenerate); alignment uses the column of the text anchor (left,
 * centre, right). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTextMeshBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetFont, NhTypeFetcher /* int32_t NhFontStyle */ fontStyle,
    NhTypeFetcher /* int32_t */ fontSize, NhTypeFetcher /* int32_t NhAlignment */ alignment,
    NhTypeFetcher /* NhColor */ color32, NhTypeFetcher /* float */ lineSpacing,
    NhTypeFetcher /* NhBool */ enableRichMode);
#define NH_NAME_ObjectsInvoke_ModifyTextMeshBasic "NativeInterface.ObjectsInvoke.ModifyTextMeshBasic"
/* The text mesh's text; a null text is the empty text. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTextMeshContent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt text,
    NhTypeFetcher /* NhBool */ enableRichMode);
#define NH_NAME_ObjectsInvoke_ModifyTextMeshContent "NativeInterface.ObjectsInvoke.ModifyTextMeshContent"

/* ExpCommonObjectCreate (ObjectsInvoke, 3): new scene nodes, template instances and one-shot sounds. */
/* An empty node, optionally with a rectangle; its handle. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateEmptyObject)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D position, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatVector3D rotation, NhFloatVector3D scale,
    NhBool isRectTransform, NhFloatPoint2D rectSize, NhFloatPoint2D rectPivot);
#define NH_NAME_ObjectsInvoke_CreateEmptyObject "NativeInterface.ObjectsInvoke.CreateEmptyObject"
/* An instance of a node template; its handle. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateBundleObject)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D position, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhStrZeroTrmt assetPrefab, NhFloatVector3D rotation,
    NhFloatVector3D scale, NhBool activeOnCreated);
#define NH_NAME_ObjectsInvoke_CreateBundleObject "NativeInterface.ObjectsInvoke.CreateBundleObject"
/* A sound clip played once at a point; whether it started. */
typedef NhBool (*NhFn_ObjectsInvoke_CreateOneShotAudio)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D position, NhStrZeroTrmt assetAudio, float volume);
#define NH_NAME_ObjectsInvoke_CreateOneShotAudio "NativeInterface.ObjectsInvoke.CreateOneShotAudio"

/* ExpCanvasObjectDetail (ObjectsInvoke, 14): reading UI widgets back. */
/* Local position, size, pivot, anchors and offsets. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchRectTransform)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhFloatPoint2D */ localPositionOut, NhTypeRef /* NhFloatPoint2D */ sizeOut,
    NhTypeRef /* NhFloatPoint2D */ pivotOut, NhTypeRef /* NhFloatPoint2D */ anchorMinOut,
    NhTypeRef /* NhFloatPoint2D */ anchorMaxOut, NhTypeRef /* NhFloatPoint2D */ offsetMinOut,
    NhTypeRef /* NhFloatPoint2D */ offsetMaxOut);
#define NH_NAME_ObjectsInvoke_FetchRectTransform "NativeInterface.ObjectsInvoke.FetchRectTransform"
/* The image's settings; filledOriginPatternOut is the fill origin of its fill direction. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchImageGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ assetSpriteOut, NhTypeRef /* NhColor */ color32Out,
    NhTypeRef /* NhStrBuff */ assetMaterialOut, NhTypeRef /* int32_t NhImageTypeMode */ imageTypeModeOut,
    NhTypeRef /* NhBool */ preserveAspectOut, NhTypeRef /* NhBool */ fillSliceCenterOut,
    NhTypeRef /* int32_t */ filledOriginPatternOut, NhTypeRef /* float */ filledAmountOut);
#define NH_NAME_ObjectsInvoke_FetchImageGeneral "NativeInterface.ObjectsInvoke.FetchImageGeneral"
/* The text's settings; textOut receives the text as a host buffer. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchTextGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ assetFontOut, NhTypeRef /* int32_t NhFontStyle */ fontStyleOut,
    NhTypeRef /* int32_t */ fontSizeOut, NhTypeRef /* NhStrBuff */ textOut,
    NhTypeRef /* NhColor */ color32Out, NhTypeRef /* float */ lineSpacingOut,
    NhTypeRef /* int32_t NhAlignment */ alignmentOut, NhTypeRef /* int32_t NhTextWrapMode */ wrapModeOut,
    NhTypeRef /* NhBool */ enableRichModeOut, NhTypeRef /* int32_t */ sizeFitShrinkOffsetOut);
#define NH_NAME_ObjectsInvoke_FetchTextGeneral "NativeInterface.ObjectsInvoke.FetchTextGeneral"
/* The toggle's state and transition and the handles of its check marks and of its group
 * (NH_STRBUFF_ZERO for none). */
typedef NhBool (*NhFn_ObjectsInvoke_FetchToggleGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhBool */ isOnOffOut, NhTypeRef /* int32_t NhToggleTransition */ toggleTransitionOut,
    NhTypeRef /* NhStrBuff */ checkedObjectHandleOut, NhTypeRef /* NhStrBuff */ uncheckedObjectHandleOut,
    NhTypeRef /* NhStrBuff */ groupObjectHandleOut);
#define NH_NAME_ObjectsInvoke_FetchToggleGeneral "NativeInterface.ObjectsInvoke.FetchToggleGeneral"
/* Whether the group allows all off, and the handle of its toggle that is on (NH_STRBUFF_ZERO for
 * none). */
typedef NhBool (*NhFn_ObjectsInvoke_FetchToggleGroup)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhBool */ allowSwitchOffOut, NhTypeRef /* NhStrBuff */ checkedObjectHandleOut);
#define NH_NAME_ObjectsInvoke_FetchToggleGroup "NativeInterface.ObjectsInvoke.FetchToggleGroup"
/* The slider's range, value and direction and the handles of its fill and handle nodes. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchSliderGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ minValueOut, NhTypeRef /* float */ maxValueOut,
    NhTypeRef /* NhBool */ isWholeNumbersOut, NhTypeRef /* float */ currentValueOut,
    NhTypeRef /* int32_t NhDirection */ directionModeOut, NhTypeRef /* NhStrBuff */ fillObjectHandleOut,
    NhTypeRef /* NhStrBuff */ handleObjectHandleOut);
#define NH_NAME_ObjectsInvoke_FetchSliderGeneral "NativeInterface.ObjectsInvoke.FetchSliderGeneral"
/* The scroll bar's handle size (0 to 1), value (0 to 1), direction, steps (0: continuous) and handle
 * node. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchScrollbarGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ handleSizeRateOut, NhTypeRef /* float */ currentValueOut,
    NhTypeRef /* int32_t NhDirection */ directionModeOut, NhTypeRef /* int32_t */ numberOfStepsOut,
    NhTypeRef /* NhStrBuff */ handleObjectHandleOut);
#define NH_NAME_ObjectsInvoke_FetchScrollbarGeneral "NativeInterface.ObjectsInvoke.FetchScrollbarGeneral"
/* The scroll view's normalised position (0 to 1 on each axis), movement and the handles of its
 * content, viewport and bars. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchScrollRectGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhFloatPoint2D */ currentValueOut, NhTypeRef /* int32_t NhMovementType */ movementTypeOut,
    NhTypeRef /* NhBool */ horizontalOut, NhTypeRef /* NhBool */ verticalOut,
    NhTypeRef /* float */ elasticityOut, NhTypeRef /* float */ inertiaKeepOut,
    NhTypeRef /* float */ scrollSensitivityOut, NhTypeRef /* NhStrBuff */ contentObjectHandleOut,
    NhTypeRef /* NhStrBuff */ viewportObjectHandleOut,
    NhTypeRef /* int32_t NhScrollbarVisibility */ horizontalBarVisibilityOut,
    NhTypeRef /* NhStrBuff */ horizontalBarHandleOut, NhTypeRef /* float */ horizontalBarSpacingOut,
    NhTypeRef /* int32_t NhScrollbarVisibility */ verticalBarVisibilityOut,
    NhTypeRef /* NhStrBuff */ verticalBarHandleOut, NhTypeRef /* float */ verticalBarSpacingOut);
#define NH_NAME_ObjectsInvoke_FetchScrollRectGeneral "NativeInterface.ObjectsInvoke.FetchScrollRectGeneral"
/* The input field's text and settings; caret blink rate in blinks per second, caret width in pixels. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchInputFieldGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ textOut, NhTypeRef /* NhBool */ isReadOnlyOut,
    NhTypeRef /* int32_t */ characterLimitOut, NhTypeRef /* int32_t NhLineType */ lineTypeOut,
    NhTypeRef /* int32_t NhInputType */ inputTypeOut, NhTypeRef /* int32_t NhKeyboardType */ keyboardTypeOut,
    NhTypeRef /* int32_t NhCharacterValidation */ characterValidationOut,
    NhTypeRef /* float */ caretBlinkRateOut, NhTypeRef /* int32_t */ caretWidthOut,
    NhTypeRef /* NhBool */ caretUseCustomColorOut, NhTypeRef /* NhColor */ customCaretColorOut,
    NhTypeRef /* NhColor */ selectionColorOut, NhTypeRef /* NhBool */ shouldHideMobileInputOut,
    NhTypeRef /* NhStrBuff */ textShowObjectHandleOut, NhTypeRef /* NhStrBuff */ placeHolderObjectHandleOut);
#define NH_NAME_ObjectsInvoke_FetchInputFieldGeneral "NativeInterface.ObjectsInvoke.FetchInputFieldGeneral"
typedef NhBool (*NhFn_ObjectsInvoke_FetchAxisLayoutGroupGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ spacingOut, NhTypeRef /* int32_t NhAxis */ layoutAxisOut,
    NhTypeRef /* NhBool */ forceExpandWidthOut, NhTypeRef /* NhBool */ forceExpandHeightOut);
#define NH_NAME_ObjectsInvoke_FetchAxisLayoutGroupGeneral "NativeInterface.ObjectsInvoke.FetchAxisLayoutGroupGeneral"
typedef NhBool (*NhFn_ObjectsInvoke_FetchLayoutGroupCommon)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ paddingLeftOut, NhTypeRef /* float */ paddingBottomOut,
    NhTypeRef /* float */ paddingRightOut, NhTypeRef /* float */ paddingTopOut,
    NhTypeRef /* int32_t NhAlignment */ childAlignmentOut);
#define NH_NAME_ObjectsInvoke_FetchLayoutGroupCommon "NativeInterface.ObjectsInvoke.FetchLayoutGroupCommon"
typedef NhBool (*NhFn_ObjectsInvoke_FetchGridLayoutGroupGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhFloatPoint2D */ cellSizeOut, NhTypeRef /* NhFloatPoint2D */ cellSpacingOut,
    NhTypeRef /* int32_t NhCorner */ startCornerOut, NhTypeRef /* int32_t NhAxis */ startAxisOut,
    NhTypeRef /* int32_t NhGridConstraint */ constraintOut, NhTypeRef /* int32_t */ constraintCountOut);
#define NH_NAME_ObjectsInvoke_FetchGridLayoutGroupGeneral "NativeInterface.ObjectsInvoke.FetchGridLayoutGroupGeneral"
typedef NhBool (*NhFn_ObjectsInvoke_FetchLayoutElementGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ minWidthOut, NhTypeRef /* float */ minHeightOut,
    NhTypeRef /* float */ preferredWidthOut, NhTypeRef /* float */ preferredHeightOut,
    NhTypeRef /* float */ flexibleWidthOut, NhTypeRef /* float */ flexibleHeightOut,
    NhTypeRef /* NhBool */ disableLayoutOut, NhTypeRef /* int32_t */ layoutPriorityOut);
#define NH_NAME_ObjectsInvoke_FetchLayoutElementGeneral "NativeInterface.ObjectsInvoke.FetchLayoutElementGeneral"
typedef NhBool (*NhFn_ObjectsInvoke_FetchContentSizeFitterGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* int32_t NhFitMode */ horizontalFitOut, NhTypeRef /* int32_t NhFitMode */ verticalFitOut);
#define NH_NAME_ObjectsInvoke_FetchContentSizeFitterGeneral "NativeInterface.ObjectsInvoke.FetchContentSizeFitterGeneral"

/* ExpCanvasObjectModify (ObjectsInvoke, 48): changing UI widgets. */
/* The layout rectangle's size in canvas units (added when missing); the local position stays. A
 * negative side takes the graphic's native size. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyRectSize)(NhStrZeroTrmt keyStr, int32_t /* NhMatchMode */ keyMatch,
    int32_t /* NhGropePattern */ gropePattern, float width, float heigth);
#define NH_NAME_ObjectsInvoke_ModifyRectSize "NativeInterface.ObjectsInvoke.ModifyRectSize"
/* The rectangle's pivot, 0 to 1 on each axis (0.5, 0.5 the centre). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyRectPivot)(NhStrZeroTrmt keyStr, int32_t /* NhMatchMode */ keyMatch,
    int32_t /* NhGropePattern */ gropePattern, NhFloatPoint2D pivot);
#define NH_NAME_ObjectsInvoke_ModifyRectPivot "NativeInterface.ObjectsInvoke.ModifyRectPivot"
/* Anchors (0 to 1 of the parent) and the offsets of the lower-left and upper-right corners from them,
 * in canvas units. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyRectAnchor)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhFloatPoint2D anchorMin,
    NhFloatPoint2D anchorMax, NhFloatPoint2D offsetMin, NhFloatPoint2D offsetMax);
#define NH_NAME_ObjectsInvoke_ModifyRectAnchor "NativeInterface.ObjectsInvoke.ModifyRectAnchor"
/* The node's canvas (added with autoGenerate); a null optional input leaves its setting. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyCanvasBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhCanvasRenderMode */ canvasRenderMode, NhTypeFetcher /* NhBool */ pixelPerfect,
    NhTypeFetcher /* NhBool */ overrideSorting, NhTypeFetcher /* int32_t */ sortingOrder,
    NhTypeFetcher /* int32_t */ targetDisplay);
#define NH_NAME_ObjectsInvoke_ModifyCanvasBasic "NativeInterface.ObjectsInvoke.ModifyCanvasBasic"
/* The camera a camera-space or world-space canvas draws with, by node handle (an unknown handle clears
 * it). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyCanvasBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt worldCameraHandle);
#define NH_NAME_ObjectsInvoke_ModifyCanvasBinding "NativeInterface.ObjectsInvoke.ModifyCanvasBinding"
typedef NhBool (*NhFn_ObjectsInvoke_ModifyGraphicRaycasterBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhBool */ ignoreReversedGraphics);
#define NH_NAME_ObjectsInvoke_ModifyGraphicRaycasterBasic "NativeInterface.ObjectsInvoke.ModifyGraphicRaycasterBasic"
/* The canvas scaler (added with autoGenerate): the match ratio is applied before the scale mode, which
 * NH_CANVAS_SCALE_MATCH_WIDTH and MATCH_HEIGHT override; resolution is the reference resolution in
 * canvas units. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyCanvasScalerBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ referencePixelsPerUnit,
    NhTypeFetcher /* int32_t NhCanvasScaleMode */ canvasScaleMatchMode,
    NhTypeFetcher /* float */ pixelScaleFactor, NhTypeFetcher /* NhFloatPoint2D */ resolution,
    NhTypeFetcher /* float */ matchWidthOrHeightRatio,
    NhTypeFetcher /* int32_t NhPhysicalUnit */ physicalUnit, NhTypeFetcher /* float */ fallbackScreenDPI,
    NhTypeFetcher /* float */ defaultSpriteDPI);
#define NH_NAME_ObjectsInvoke_ModifyCanvasScalerBasic "NativeInterface.ObjectsInvoke.ModifyCanvasScalerBasic"
/* The canvas group (added with autoGenerate): alpha 0 to 1 for everything under the node, interaction,
 * raycasts. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyCanvasGroupBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ alpha, NhTypeFetcher /* NhBool */ interactable,
    NhTypeFetcher /* NhBool */ blocksRaycasts, NhTypeFetcher /* NhBool */ ignoreParentGroups);
#define NH_NAME_ObjectsInvoke_ModifyCanvasGroupBasic "NativeInterface.ObjectsInvoke.ModifyCanvasGroupBasic"
/* The node's image (added with autoGenerate); the image type is applied last. A material handle that
 * gives none restores the default material. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyImageBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetSprite, NhTypeFetcher /* NhColor */ color32,
    NhTypeFetcher /* NhStrZeroTrmt */ assetMaterial,
    NhTypeFetcher /* int32_t NhImageTypeMode */ imageTypeMode, NhTypeFetcher /* NhBool */ preserveAspect,
    NhTypeFetcher /* NhBool */ fillSliceCenter, NhTypeFetcher /* int32_t */ filledOriginPattern);
#define NH_NAME_ObjectsInvoke_ModifyImageBasic "NativeInterface.ObjectsInvoke.ModifyImageBasic"
/* How much of a filled image shows, 0 to 1. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyImageFillAmount)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float filledAmount);
#define NH_NAME_ObjectsInvoke_ModifyImageFillAmount "NativeInterface.ObjectsInvoke.ModifyImageFillAmount"
/* The node's text (added with autoGenerate): an unknown font gives the default font; the size also
 * moves the best-fit range. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTextBasic)(NhStrZeroTrmt keyStr, int32_t /* NhMatchMode */ keyMatch,
    int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetFont, NhTypeFetcher /* int32_t NhFontStyle */ fontStyle,
    NhTypeFetcher /* int32_t */ fontSize, NhTypeFetcher /* NhColor */ color32,
    NhTypeFetcher /* float */ lineSpacing, NhTypeFetcher /* NhBool */ enableRichMode);
#define NH_NAME_ObjectsInvoke_ModifyTextBasic "NativeInterface.ObjectsInvoke.ModifyTextBasic"
/* Alignment, wrapping and the best-fit shrink offset of the node's text. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTextArrangement)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    int32_t /* NhAlignment */ alignment, int32_t /* NhTextWrapMode */ wrapMode, int32_t sizeFitShrinkOffset);
#define NH_NAME_ObjectsInvoke_ModifyTextArrangement "NativeInterface.ObjectsInvoke.ModifyTextArrangement"
/* The node's text; a null text gives no text. enableRichMode null leaves the rich-text flag. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTextContent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt text,
    NhTypeFetcher /* NhBool */ enableRichMode);
#define NH_NAME_ObjectsInvoke_ModifyTextContent "NativeInterface.ObjectsInvoke.ModifyTextContent"
/* The material of the node's first UI graphic; a handle that gives none restores the default material. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyGraphicMaterial)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt assetMaterial);
#define NH_NAME_ObjectsInvoke_ModifyGraphicMaterial "NativeInterface.ObjectsInvoke.ModifyGraphicMaterial"
/* The colour of the node's first UI graphic: its alpha with useAlpha, its red, green and blue with
 * useRGB. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyGraphicColor)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhColor color32,
    NhBool useAlpha, NhBool useRGB);
#define NH_NAME_ObjectsInvoke_ModifyGraphicColor "NativeInterface.ObjectsInvoke.ModifyGraphicColor"
/* A cross-fade of the node's first UI graphic towards color32 x sourceMultiplier over durationTime
 * seconds of real time. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyGraphicCrossColor)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float sourceMultiplier,
    NhColor color32, float durationTime, NhBool useAlpha, NhBool useRGB);
#define NH_NAME_ObjectsInvoke_ModifyGraphicCrossColor "NativeInterface.ObjectsInvoke.ModifyGraphicCrossColor"
/* Whether the node's first UI graphic takes pointer hits. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyGraphicRaycastSwitch)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool raycastTarget);
#define NH_NAME_ObjectsInvoke_ModifyGraphicRaycastSwitch "NativeInterface.ObjectsInvoke.ModifyGraphicRaycastSwitch"
/* A button on the node (added with autoGenerate). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyButtonBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate);
#define NH_NAME_ObjectsInvoke_ModifyButtonBasic "NativeInterface.ObjectsInvoke.ModifyButtonBasic"
/* The click code and context that the button's clicks send to OnWidgetEvent; appendOrReset keeps the
 * codes so far, else they are cleared first. False, quietly, without a button. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyClickableMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt clickMessageCode, intptr_t clickContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyClickableMessage "NativeInterface.ObjectsInvoke.ModifyClickableMessage"
/* Whether the control takes input; simpleGrey has no effect. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySelectableInteractable)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool interactable,
    NhBool simpleGrey);
#define NH_NAME_ObjectsInvoke_ModifySelectableInteractable "NativeInterface.ObjectsInvoke.ModifySelectableInteractable"
typedef NhBool (*NhFn_ObjectsInvoke_ModifyToggleBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhToggleTransition */ toggleTransition);
#define NH_NAME_ObjectsInvoke_ModifyToggleBasic "NativeInterface.ObjectsInvoke.ModifyToggleBasic"
/* The checked and unchecked mark nodes, by node handle (an unknown handle clears the reference). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyToggleBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt checkedObjectHandle, NhStrZeroTrmt uncheckedObjectHandle, NhBool forceRefresh);
#define NH_NAME_ObjectsInvoke_ModifyToggleBinding "NativeInterface.ObjectsInvoke.ModifyToggleBinding"
/* The node's toggle group (added with autoGenerate): whether every toggle of it may be off. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyToggleGroup)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhBool allowSwitchOff);
#define NH_NAME_ObjectsInvoke_ModifyToggleGroup "NativeInterface.ObjectsInvoke.ModifyToggleGroup"
/* Puts the node's toggle into the group of the node groupObjectHandle names (an unknown handle clears
 * it). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyToggleMutual)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt groupObjectHandle);
#define NH_NAME_ObjectsInvoke_ModifyToggleMutual "NativeInterface.ObjectsInvoke.ModifyToggleMutual"
/* Turns the toggle on or off; false, quietly, when the node has no toggle. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySwitchableValue)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool isOnOff);
#define NH_NAME_ObjectsInvoke_ModifySwitchableValue "NativeInterface.ObjectsInvoke.ModifySwitchableValue"
/* The value-change code and context of the toggle's events; appendOrReset keeps the codes so far. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySwitchableMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_ModifySwitchableMessage "NativeInterface.ObjectsInvoke.ModifySwitchableMessage"
typedef NhBool (*NhFn_ObjectsInvoke_ModifySliderBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ minValue, NhTypeFetcher /* float */ maxValue,
    NhTypeFetcher /* NhBool */ isWholeNumbers, NhTypeFetcher /* int32_t NhDirection */ directionMode);
#define NH_NAME_ObjectsInvoke_ModifySliderBasic "NativeInterface.ObjectsInvoke.ModifySliderBasic"
/* The slider's fill and handle nodes, by node handle (an unknown handle clears the reference). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySliderBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt fillObjectHandle, NhStrZeroTrmt handleObjectHandle, NhBool forceRefresh);
#define NH_NAME_ObjectsInvoke_ModifySliderBinding "NativeInterface.ObjectsInvoke.ModifySliderBinding"
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollbarBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ handleSizeRate, NhTypeFetcher /* int32_t NhDirection */ directionMode,
    NhTypeFetcher /* int32_t */ numberOfSteps);
#define NH_NAME_ObjectsInvoke_ModifyScrollbarBasic "NativeInterface.ObjectsInvoke.ModifyScrollbarBasic"
/* The scroll bar's handle node, by node handle (an unknown handle clears the reference). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollbarBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt handleObjectHandle, NhBool forceRefresh);
#define NH_NAME_ObjectsInvoke_ModifyScrollbarBinding "NativeInterface.ObjectsInvoke.ModifyScrollbarBinding"
/* The slider's or scroll bar's value; false, quietly, when the node has neither. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollableValue)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float value);
#define NH_NAME_ObjectsInvoke_ModifyScrollableValue "NativeInterface.ObjectsInvoke.ModifyScrollableValue"
/* The value-change code and context of the slider's or scroll bar's events; appendOrReset keeps the
 * codes so far. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollableMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyScrollableMessage "NativeInterface.ObjectsInvoke.ModifyScrollableMessage"
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollRectBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhMovementType */ movementType, NhTypeFetcher /* NhBool */ horizontal,
    NhTypeFetcher /* NhBool */ vertical, NhTypeFetcher /* float */ elasticity,
    NhTypeFetcher /* float */ inertiaKeep, NhTypeFetcher /* float */ scrollSensitivity);
#define NH_NAME_ObjectsInvoke_ModifyScrollRectBasic "NativeInterface.ObjectsInvoke.ModifyScrollRectBasic"
/* The scroll view's content, viewport and bars, by node handle (an unknown handle clears the
 * reference); bar spacing in canvas units. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollRectBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt contentObjectHandle, NhStrZeroTrmt viewportObjectHandle,
    int32_t /* NhScrollbarVisibility */ horizontalBarVisibility, NhStrZeroTrmt horizontalBarHandle,
    float horizontalBarSpacing, int32_t /* NhScrollbarVisibility */ verticalBarVisibility,
    NhStrZeroTrmt verticalBarHandle, float verticalBarSpacing, NhBool forceRefresh);
#define NH_NAME_ObjectsInvoke_ModifyScrollRectBinding "NativeInterface.ObjectsInvoke.ModifyScrollRectBinding"
/* The scroll view's normalised position, 0 to 1 on each axis. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollRectValue)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhFloatPoint2D value);
#define NH_NAME_ObjectsInvoke_ModifyScrollRectValue "NativeInterface.ObjectsInvoke.ModifyScrollRectValue"
/* The codes and contexts of the scroll view's x and y changes; appendOrReset keeps the codes so far. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyScrollRectMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr,
    NhStrZeroTrmt yValueChangeMessageCode, intptr_t yValueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyScrollRectMessage "NativeInterface.ObjectsInvoke.ModifyScrollRectMessage"
/* The node's input field (added with autoGenerate); its content type is derived anew from the first
 * five settings. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyInputFieldBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t */ characterLimit, NhTypeFetcher /* int32_t NhLineType */ lineType,
    NhTypeFetcher /* int32_t NhInputType */ inputType,
    NhTypeFetcher /* int32_t NhKeyboardType */ keyboardType,
    NhTypeFetcher /* int32_t NhCharacterValidation */ characterValidation,
    NhTypeFetcher /* float */ caretBlinkRate, NhTypeFetcher /* int32_t */ caretWidth,
    NhTypeFetcher /* NhBool */ caretUseCustomColor, NhTypeFetcher /* NhColor */ customCaretColor,
    NhTypeFetcher /* NhColor */ selectionColor, NhTypeFetcher /* NhBool */ shouldHideMobileInput);
#define NH_NAME_ObjectsInvoke_ModifyInputFieldBasic "NativeInterface.ObjectsInvoke.ModifyInputFieldBasic"
/* The input field's text. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyInputFieldContent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt text);
#define NH_NAME_ObjectsInvoke_ModifyInputFieldContent "NativeInterface.ObjectsInvoke.ModifyInputFieldContent"
/* The input field's text and placeholder nodes, by node handle (an unknown handle clears the
 * reference); the text display is refreshed. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyInputFieldBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt textShowObjectHandle, NhStrZeroTrmt placeHolderObjectHandle);
#define NH_NAME_ObjectsInvoke_ModifyInputFieldBinding "NativeInterface.ObjectsInvoke.ModifyInputFieldBinding"
/* The codes and contexts of the input field's text changes and end of editing; appendOrReset keeps the
 * codes so far. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyInputFieldMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt textChangeMessageCode, intptr_t textChangeContextPtr, NhStrZeroTrmt endEditMessageCode,
    intptr_t endEditContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyInputFieldMessage "NativeInterface.ObjectsInvoke.ModifyInputFieldMessage"
/* Whether the input field refuses typing. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyInputableReadOnly)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool isReadOnly);
#define NH_NAME_ObjectsInvoke_ModifyInputableReadOnly "NativeInterface.ObjectsInvoke.ModifyInputableReadOnly"
/* A horizontal or vertical layout group (added with autoGenerate): a group of the other axis is
 * replaced, keeping its padding, child alignment, spacing and expand flags. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAxisLayoutGroupBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ spacing, NhTypeFetcher /* int32_t NhAxis */ layoutAxis,
    NhTypeFetcher /* NhBool */ forceExpandWidth, NhTypeFetcher /* NhBool */ forceExpandHeight);
#define NH_NAME_ObjectsInvoke_ModifyAxisLayoutGroupBasic "NativeInterface.ObjectsInvoke.ModifyAxisLayoutGroupBasic"
/* Paddings (canvas units, truncated toward zero) and child alignment of the node's layout group. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyLayoutGroupCommon)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeFetcher /* float */ paddingLeft, NhTypeFetcher /* float */ paddingBottom,
    NhTypeFetcher /* float */ paddingRight, NhTypeFetcher /* float */ paddingTop,
    NhTypeFetcher /* int32_t NhAlignment */ childAlignment);
#define NH_NAME_ObjectsInvoke_ModifyLayoutGroupCommon "NativeInterface.ObjectsInvoke.ModifyLayoutGroupCommon"
typedef NhBool (*NhFn_ObjectsInvoke_ModifyGridLayoutGroupBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhFloatPoint2D */ cellSize, NhTypeFetcher /* NhFloatPoint2D */ cellSpacing,
    NhTypeFetcher /* int32_t NhCorner */ startCorner, NhTypeFetcher /* int32_t NhAxis */ startAxis,
    NhTypeFetcher /* int32_t NhGridConstraint */ constraint, NhTypeFetcher /* int32_t */ constraintCount);
#define NH_NAME_ObjectsInvoke_ModifyGridLayoutGroupBasic "NativeInterface.ObjectsInvoke.ModifyGridLayoutGroupBasic"
/* Lays the group out now along the asked axes, horizontal first. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyLayoutGroupRefreshNow)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool refreshHorizontal,
    NhBool refreshVertical);
#define NH_NAME_ObjectsInvoke_ModifyLayoutGroupRefreshNow "NativeInterface.ObjectsInvoke.ModifyLayoutGroupRefreshNow"
typedef NhBool (*NhFn_ObjectsInvoke_ModifyLayoutElementBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ minWidth, NhTypeFetcher /* float */ minHeight,
    NhTypeFetcher /* float */ preferredWidth, NhTypeFetcher /* float */ preferredHeight,
    NhTypeFetcher /* float */ flexibleWidth, NhTypeFetcher /* float */ flexibleHeight,
    NhTypeFetcher /* NhBool */ disableLayout);
#define NH_NAME_ObjectsInvoke_ModifyLayoutElementBasic "NativeInterface.ObjectsInvoke.ModifyLayoutElementBasic"
/* Per axis whose pattern is not 0, horizontal first: the rectangle's present size becomes the
 * element's preferred size (2) or minimum size (other non-zero values). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyLayoutElementFitSize)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, int32_t patternHorizontal,
    int32_t patternVertical);
#define NH_NAME_ObjectsInvoke_ModifyLayoutElementFitSize "NativeInterface.ObjectsInvoke.ModifyLayoutElementFitSize"
/* The node's size fitter (added with autoGenerate; a new one fits both axes to the preferred size). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyContentSizeFitterBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhFitMode */ horizontalFit, NhTypeFetcher /* int32_t NhFitMode */ verticalFit);
#define NH_NAME_ObjectsInvoke_ModifyContentSizeFitterBasic "NativeInterface.ObjectsInvoke.ModifyContentSizeFitterBasic"

/* ExpCanvasObjectCreate (ObjectsInvoke, 11): making UI widgets. */
/* A root canvas with its "<Mount>" (MountTrunk). */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateRootCanvas)(NhStrZeroTrmt expectHandle, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D resolution, NhBool isOverlay,
    int32_t /* NhCanvasScaleMode */ canvasScaleMode, NhFloatPoint2D pivot, int32_t sortingOrder);
#define NH_NAME_ObjectsInvoke_CreateRootCanvas "NativeInterface.ObjectsInvoke.CreateRootCanvas"
/* An image under a parent. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageLable)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhStrZeroTrmt assetSprite, NhColor color32, NhStrZeroTrmt assetMaterial,
    int32_t /* NhImageTypeMode */ imageTypeMode, NhBool preserveAspect, NhBool fillSliceCenter,
    int32_t filledOriginPattern, float filledAmount);
#define NH_NAME_ObjectsInvoke_CreateImageLable "NativeInterface.ObjectsInvoke.CreateImageLable"
/* A text under a parent. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateTextLable)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhStrZeroTrmt assetFont, int32_t /* NhFontStyle */ fontStyle, int32_t fontSize, NhStrZeroTrmt text,
    NhColor color32, float lineSpacing, int32_t /* NhAlignment */ alignment, int32_t /* NhTextWrapMode */ wrapMode,
    NhBool enableRichMode, int32_t sizeFitShrinkOffset);
#define NH_NAME_ObjectsInvoke_CreateTextLable "NativeInterface.ObjectsInvoke.CreateTextLable"
/* A button with "<Text>" (MainText) and "<Mount>" (MountTrunk). */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageButton)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhBool interactable, NhStrZeroTrmt assetSprite, NhColor color32,
    int32_t /* NhImageTypeMode */ imageTypeMode, NhFloatPoint2D textAnchorMin, NhFloatPoint2D textAnchorMax,
    NhStrZeroTrmt clickMessageCode, intptr_t clickContextPtr);
#define NH_NAME_ObjectsInvoke_CreateImageButton "NativeInterface.ObjectsInvoke.CreateImageButton"
/* A toggle with its background and check marks (offsets and sizes in canvas units, sprites by asset
 * handle; null: none); valueChangeMessageCode and its context come back with each change. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateMountToggle)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    int32_t /* NhToggleTransition */ toggleTransition, NhBool isOnOff, NhStrZeroTrmt backgroundSprite,
    NhFloatPoint2D backgroundOffsetMin, NhFloatPoint2D backgroundSize, NhStrZeroTrmt checkedSprite,
    NhStrZeroTrmt uncheckSprite, NhFloatPoint2D checkImageOffsetMin, NhFloatPoint2D checkImageSize,
    NhStrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_CreateMountToggle "NativeInterface.ObjectsInvoke.CreateMountToggle"
/* A slider with its fill and handle; valueChangeMessageCode and its context come back with each
 * change. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateMountSlider)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhBool interactable, float minValue, float maxValue, NhBool isWholeNumbers, float currentValue,
    int32_t /* NhDirection */ directionMode, NhStrZeroTrmt backgroundSprite,
    NhFloatPoint2D backgroundOffsetMin, NhFloatPoint2D backgroundSize, NhFloatPoint2D slideAreaSize,
    NhStrZeroTrmt defaultFillSprite, NhFloatPoint2D fillAreaOffset, NhStrZeroTrmt defaultHandleSprite,
    NhFloatPoint2D handleAreaOffset, NhStrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_CreateMountSlider "NativeInterface.ObjectsInvoke.CreateMountSlider"
/* A scroll bar (handle size and value 0 to 1, numberOfSteps 0 for continuous). */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageScrollbar)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    float handleSizeRate, float currentValue, int32_t /* NhDirection */ directionMode, int32_t numberOfSteps,
    NhStrZeroTrmt assetSprite, int32_t /* NhImageTypeMode */ imageTypeMode, NhFloatPoint2D slideAreaOffset,
    NhFloatPoint2D slideAreaSize, NhStrZeroTrmt defaultHandleSprite, NhStrZeroTrmt valueChangeMessageCode,
    intptr_t valueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_CreateImageScrollbar "NativeInterface.ObjectsInvoke.CreateImageScrollbar"
/* A scroll view with its viewport and content (NH_GROPE_VIEWPORT, NH_GROPE_CONTENT); currentValue is
 * the normalised position, 0 to 1 on each axis. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageScrollRect)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhFloatPoint2D currentValue, int16_t /* NhMovementType */ movementType, NhBool horizontal,
    NhBool vertical, float elasticity,
    float inertiaKeep, float scrollSensitivity, NhStrZeroTrmt assetSprite, NhColor color32,
    int32_t /* NhImageTypeMode */ imageTypeMode, NhBool maskByViewport, NhFloatPoint2D contentSize,
    NhStrZeroTrmt horizontalBarBackgroundSprite, NhStrZeroTrmt horizontalBarHandleSprite,
    float horizontalBarHeight, int32_t /* NhScrollbarVisibility */ horizontalBarVisibility,
    float horizontalBarSpacing, NhStrZeroTrmt verticalBarBackgroundSprite,
    NhStrZeroTrmt verticalBarHandleSprite, float verticalBarWidth,
    int32_t /* NhScrollbarVisibility */ verticalBarVisibility, float verticalBarSpacing,
    NhStrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr,
    NhStrZeroTrmt yValueChangeMessageCode, intptr_t yValueChangeContextPtr);
#define NH_NAME_ObjectsInvoke_CreateImageScrollRect "NativeInterface.ObjectsInvoke.CreateImageScrollRect"
/* An input field with its text and placeholder (NH_GROPE_MAIN_TEXT, NH_GROPE_PLACE_HOLDER). */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageInputField)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhStrZeroTrmt text, NhBool isReadOnly, int32_t characterLimit, int32_t /* NhLineType */ lineType,
    int32_t /* NhInputType */ inputType, int32_t /* NhKeyboardType */ keyboardType,
    int32_t /* NhCharacterValidation */ characterValidation, float caretBlinkRate, int32_t caretWidth,
    NhBool caretUseCustomColor, NhColor customCaretColor, NhColor selectionColor,
    NhBool shouldHideMobileInput, NhStrZeroTrmt assetSprite, NhColor color32,
    int32_t /* NhImageTypeMode */ imageTypeMode, NhFloatPoint2D contentOffset, NhFloatPoint2D contentSize,
    NhStrZeroTrmt textAssetFont, int32_t /* NhFontStyle */ textFontStyle, int32_t textFontSize,
    NhColor textColor32, int32_t /* NhAlignment */ textAlignment, NhStrZeroTrmt placeHolderContent,
    NhStrZeroTrmt placeHolderAssetFont, int32_t /* NhFontStyle */ placeHolderFontStyle,
    int32_t placeHolderFontSize, NhColor placeHolderColor32, int32_t /* NhAlignment */ placeHolderAlignment,
    NhStrZeroTrmt textChangeMessageCode, intptr_t textChangeContextPtr, NhStrZeroTrmt endEditMessageCode,
    intptr_t endEditContextPtr);
#define NH_NAME_ObjectsInvoke_CreateImageInputField "NativeInterface.ObjectsInvoke.CreateImageInputField"
/* A layout panel that lines its children up along one axis; paddings and spacing in canvas units. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageAxisLayoutGroup)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhStrZeroTrmt assetSprite, NhColor color32, int32_t /* NhImageTypeMode */ imageTypeMode,
    float paddingLeft, float paddingBottom, float paddingRight, float paddingTop, float spacing,
    int32_t /* NhAxis */ layoutAxis, int32_t /* NhAlignment */ childAlignment, NhBool forceExpandWidth,
    NhBool forceExpandHeight);
#define NH_NAME_ObjectsInvoke_CreateImageAxisLayoutGroup "NativeInterface.ObjectsInvoke.CreateImageAxisLayoutGroup"
/* A layout panel that puts its children in a grid of cells; sizes in canvas units. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_CreateImageGridLayoutGroup)(NhStrZeroTrmt parentStr,
    int32_t /* NhMatchMode */ parentMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt expectHandle, NhFloatVector3D localPosition, NhStrZeroTrmt name,
    int32_t /* NhReconcileMode */ reconcileMode, NhFloatPoint2D size, NhFloatPoint2D pivot,
    NhStrZeroTrmt assetSprite, NhColor color32, int32_t /* NhImageTypeMode */ imageTypeMode,
    float paddingLeft, float paddingBottom, float paddingRight, float paddingTop, NhFloatPoint2D cellSize,
    NhFloatPoint2D cellSpacing, int32_t /* NhAlignment */ childAlignment, int32_t /* NhCorner */ startCorner,
    int32_t /* NhAxis */ startAxis, int32_t /* NhGridConstraint */ constraint, int32_t constraintCount);
#define NH_NAME_ObjectsInvoke_CreateImageGridLayoutGroup "NativeInterface.ObjectsInvoke.CreateImageGridLayoutGroup"

/* ExpExtendedGlobalObjectFunctions (ObjectsInvoke, 2): the module's own grope patterns. */
/* Empties the table; true. */
typedef NhBool (*NhFn_ObjectsInvoke_ClearWidgetCustomGropeKeys)(void);
#define NH_NAME_ObjectsInvoke_ClearWidgetCustomGropeKeys "NativeInterface.ObjectsInvoke.ClearWidgetCustomGropeKeys"
/* GropePattern -> indexKey (an empty text is stored as the empty index name); a null indexKey removes the
 * entry; true. */
typedef NhBool (*NhFn_ObjectsInvoke_SetWidgetCustomGropeKey)(int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt indexKey);
#define NH_NAME_ObjectsInvoke_SetWidgetCustomGropeKey "NativeInterface.ObjectsInvoke.SetWidgetCustomGropeKey"

/* ExpExtraObjectOperate (ObjectsInvoke, 7): changes relative to a node's present state. */
/* Local position + offset. */
typedef NhBool (*NhFn_ObjectsInvoke_DeltaNodePosition)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhFloatVector3D positionOffset);
#define NH_NAME_ObjectsInvoke_DeltaNodePosition "NativeInterface.ObjectsInvoke.DeltaNodePosition"
/* Local Euler angles + offset, each wrapped by the remainder of 360 with the sign of the sum. */
typedef NhBool (*NhFn_ObjectsInvoke_DeltaNodeRotation)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhFloatVector3D rotationOffset);
#define NH_NAME_ObjectsInvoke_DeltaNodeRotation "NativeInterface.ObjectsInvoke.DeltaNodeRotation"
/* Local scale + offset (added, nothing clamped). */
typedef NhBool (*NhFn_ObjectsInvoke_DeltaNodeScale)(NhStrZeroTrmt keyStr, int32_t /* NhMatchMode */ keyMatch,
    int32_t /* NhGropePattern */ gropePattern, NhFloatVector3D scaleOffset);
#define NH_NAME_ObjectsInvoke_DeltaNodeScale "NativeInterface.ObjectsInvoke.DeltaNodeScale"
/* The pattern's linkable value + offset; false without a link, component or readable and writable float. */
typedef NhBool (*NhFn_ObjectsInvoke_DeltaNodeLinkableValueFloat)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float valueOffset,
    int32_t /* NhValueLinkPattern */ valueLinkPattern);
#define NH_NAME_ObjectsInvoke_DeltaNodeLinkableValueFloat "NativeInterface.ObjectsInvoke.DeltaNodeLinkableValueFloat"
/* 0xRRGGBBAA / 255 added to every UI graphic of the node (recursion: and of its active descendants). */
typedef NhBool (*NhFn_ObjectsInvoke_DeltaGraphicColor)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhColor colorOffset,
    NhBool recursion);
#define NH_NAME_ObjectsInvoke_DeltaGraphicColor "NativeInterface.ObjectsInvoke.DeltaGraphicColor"
/* The node's sprite frame player advanced; false, no out-value written, without a valid frame list. */
typedef NhBool (*NhFn_ObjectsInvoke_DeltaFramedSpriterProgress)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float deltaTime,
    int32_t limitedLoopCount, int32_t terminalFrameIndexOfLastLoop, NhTypeRef /* NhBool */ terminatedOut,
    NhTypeRef /* float */ unprogressedTimeOut, NhTypeRef /* int32_t */ loopedCountOut);
#define NH_NAME_ObjectsInvoke_DeltaFramedSpriterProgress "NativeInterface.ObjectsInvoke.DeltaFramedSpriterProgress"
/* Local x axis along the tangent, z along the axis made perpendicular, then the base rotation. */
typedef NhBool (*NhFn_ObjectsInvoke_NodeAxisXLookAtTangentWithProjectAxis)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float tangentDirectionX,
    float tangentDirectionY, float tangentDirectionZ, float originalRotateX, float originalRotateY,
    float originalRotateZ, float ProjectAxisX, float ProjectAxisY, float ProjectAxisZ);
#define NH_NAME_ObjectsInvoke_NodeAxisXLookAtTangentWithProjectAxis "NativeInterface.ObjectsInvoke.NodeAxisXLookAtTangentWithProjectAxis"

/* ExpExtendedCommonObjectDetail (ObjectsInvoke, 7): reading the host's own scene-side components. */
/* The node's components of the shortcut's class or a derived one, each named by the shortcut of its exact
 * class or "<unshortcuted>(<full class name>)"; the zero buffer for a null shortcut or one naming no
 * class. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_FetchComponentList)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt shortcutType);
#define NH_NAME_ObjectsInvoke_FetchComponentList "NativeInterface.ObjectsInvoke.FetchComponentList"
/* How many FetchComponentList names; false (nothing written, nothing reported) without a class. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchComponentCount)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt shortcutType,
    NhTypeRef /* int32_t */ countOut);
#define NH_NAME_ObjectsInvoke_FetchComponentCount "NativeInterface.ObjectsInvoke.FetchComponentCount"
/* The index names of the node's GroperOfGameObject, each once, in first-entry order. */
typedef NhStrBuff (*NhFn_ObjectsInvoke_FetchGroperIndexKeyList)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern);
#define NH_NAME_ObjectsInvoke_FetchGroperIndexKeyList "NativeInterface.ObjectsInvoke.FetchGroperIndexKeyList"
/* The model host's asset handle (the zero buffer unless the asset registry holds the asset) and its two
 * flip flags. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchModelerCommon)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ modelAssetHandleOut, NhTypeRef /* NhBool */ isFlipXOut,
    NhTypeRef /* NhBool */ isFlipYOut);
#define NH_NAME_ObjectsInvoke_FetchModelerCommon "NativeInterface.ObjectsInvoke.FetchModelerCommon"
/* A pixel rectangle of the camera's picture as a JPEG (format <= 0) or PNG (format > 0) file. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchCameraBindingTextureAsFileContent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhFloatPoint2D uvStart,
    NhFloatPoint2D uvSize, int32_t contentFormat, NhTypeRef /* NhStrBuff */ contentDataOut);
#define NH_NAME_ObjectsInvoke_FetchCameraBindingTextureAsFileContent "NativeInterface.ObjectsInvoke.FetchCameraBindingTextureAsFileContent"
/* Base value, factor mode, factor value. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDigitalShifterGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* double */ baseValueOut, NhTypeRef /* int32_t NhFactorMode */ factorModeOut,
    NhTypeRef /* double */ factorValueOut);
#define NH_NAME_ObjectsInvoke_FetchDigitalShifterGeneral "NativeInterface.ObjectsInvoke.FetchDigitalShifterGeneral"
/* The shifter's result. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDigitalShifterResult)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* double */ resultOut);
#define NH_NAME_ObjectsInvoke_FetchDigitalShifterResult "NativeInterface.ObjectsInvoke.FetchDigitalShifterResult"

/* ExpExtendedCommonObjectModify (ObjectsInvoke, 26): the host's own scene-side components. */
/* Enabled flags of the node's components of a shortcut's class (specifiedIndex: null for all behaviours
 * among them, else the index of one; read, never written). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyBehaviorEnable)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt shortcutType,
    NhBool isEnabled, NhTypeRef /* int32_t */ specifiedIndex);
#define NH_NAME_ObjectsInvoke_ModifyBehaviorEnable "NativeInterface.ObjectsInvoke.ModifyBehaviorEnable"
/* A linkable value written by its pattern. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyNodeLinkableValueFloat)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float expectValue,
    int32_t /* NhValueLinkPattern */ valueLinkPattern);
#define NH_NAME_ObjectsInvoke_ModifyNodeLinkableValueFloat "NativeInterface.ObjectsInvoke.ModifyNodeLinkableValueFloat"
/* CameraBlur passes and spread. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyCameraBlurBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t */ iterations, NhTypeFetcher /* float */ blurSpread);
#define NH_NAME_ObjectsInvoke_ModifyCameraBlurBasic "NativeInterface.ObjectsInvoke.ModifyCameraBlurBasic"
/* SpriteFramesForSprite speed, real-time flag, frames. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifySpriteFramingBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ autoPlaySpeedScale, NhTypeFetcher /* NhBool */ autoPlayUseRealtime,
    NhTypeFetcher /* NhStrZeroTrmt */ spriteFrameHandle);
#define NH_NAME_ObjectsInvoke_ModifySpriteFramingBasic "NativeInterface.ObjectsInvoke.ModifySpriteFramingBasic"
/* The same, optional, on any frame player (never added). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFramedSpriterContent)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeFetcher /* float */ autoPlaySpeedScale, NhTypeFetcher /* NhBool */ autoPlayUseRealtime,
    NhTypeFetcher /* NhStrZeroTrmt */ spriteFrameHandle);
#define NH_NAME_ObjectsInvoke_ModifyFramedSpriterContent "NativeInterface.ObjectsInvoke.ModifyFramedSpriterContent"
/* The same, all three written. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFramedSpriterCourse)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, float autoPlaySpeedScale,
    NhBool autoPlayUseRealtime, NhStrZeroTrmt spriteFrameHandle);
#define NH_NAME_ObjectsInvoke_ModifyFramedSpriterCourse "NativeInterface.ObjectsInvoke.ModifyFramedSpriterCourse"
/* The frame list rebuilt, or appended to, frame by frame. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFramedSpriterEntry)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    float durationScale, NhStrZeroTrmt assetSprite);
#define NH_NAME_ObjectsInvoke_ModifyFramedSpriterEntry "NativeInterface.ObjectsInvoke.ModifyFramedSpriterEntry"
/* ObjectValueSynchronizer present. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyObjectValueSynchronizerBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate);
#define NH_NAME_ObjectsInvoke_ModifyObjectValueSynchronizerBasic "NativeInterface.ObjectsInvoke.ModifyObjectValueSynchronizerBasic"
/* Links the world position, rotation and scale (each when asked) of the node sourceHandle names to
 * this node's; appendOrReset keeps the links so far. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyObjectValueSynchronizerGlobeTransformBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt sourceHandle, NhBool forPosition, NhBool forRotation, NhBool forScale);
#define NH_NAME_ObjectsInvoke_ModifyObjectValueSynchronizerGlobeTransformBinding "NativeInterface.ObjectsInvoke.ModifyObjectValueSynchronizerGlobeTransformBinding"
/* Links the source node's value of that pattern to this node's; appendOrReset keeps the links so far. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyObjectValueSynchronizerValueLinkPatternBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt sourceHandle, int32_t /* NhValueLinkPattern */ valueLinkPattern);
#define NH_NAME_ObjectsInvoke_ModifyObjectValueSynchronizerValueLinkPatternBinding "NativeInterface.ObjectsInvoke.ModifyObjectValueSynchronizerValueLinkPatternBinding"
/* ModelRenderer and its model asset. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyModelRendererBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ modelAssetHandle);
#define NH_NAME_ObjectsInvoke_ModifyModelRendererBasic "NativeInterface.ObjectsInvoke.ModifyModelRendererBasic"
/* The model host's flips. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyModelerFlip)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool isFlipX,
    NhBool isFlipY);
#define NH_NAME_ObjectsInvoke_ModifyModelerFlip "NativeInterface.ObjectsInvoke.ModifyModelerFlip"
/* The model asset's animator controller, a state played. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyModelerAnimationState)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt stateName);
#define NH_NAME_ObjectsInvoke_ModifyModelerAnimationState "NativeInterface.ObjectsInvoke.ModifyModelerAnimationState"
/* A focus expectation added to the FocusRailSlider. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFocusRailAppendExpection)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, int32_t priority,
    NhFloatPoint2D boundMainCenter, NhFloatPoint2D boundMainSize, NhStrZeroTrmt mainObjectHandle,
    NhFloatPoint2D boundOtherCenter, NhFloatPoint2D boundOtherSize, NhStrBuff otherObjectHandles,
    float depthRangeMax, float depthRangeMin, float speedScale, NhBool attentionOutOfView, float lengthSec,
    int32_t matchTag);
#define NH_NAME_ObjectsInvoke_ModifyFocusRailAppendExpection "NativeInterface.ObjectsInvoke.ModifyFocusRailAppendExpection"
/* Expectations of a tag removed. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFocusRailRemoveExpection)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, int32_t matchTag);
#define NH_NAME_ObjectsInvoke_ModifyFocusRailRemoveExpection "NativeInterface.ObjectsInvoke.ModifyFocusRailRemoveExpection"
/* A node following the rail. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFocusRailSetSynchronizeTarget)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhFloatVector3D offsetBase,
    NhStrZeroTrmt targetHandle, NhFloatVector3D offsetScale, NhStrZeroTrmt relativeHandle);
#define NH_NAME_ObjectsInvoke_ModifyFocusRailSetSynchronizeTarget "NativeInterface.ObjectsInvoke.ModifyFocusRailSetSynchronizeTarget"
/* Stops the node targetHandle names from following the rail. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyFocusRailRemoveSynchronizeTarget)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt targetHandle);
#define NH_NAME_ObjectsInvoke_ModifyFocusRailRemoveSynchronizeTarget "NativeInterface.ObjectsInvoke.ModifyFocusRailRemoveSynchronizeTarget"
/* TouchInputSeeker present. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTouchInputSeekerBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate);
#define NH_NAME_ObjectsInvoke_ModifyTouchInputSeekerBasic "NativeInterface.ObjectsInvoke.ModifyTouchInputSeekerBasic"
/* Widget events 16 (press) and 17 (zoom) bound. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyTouchInputSeekerMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt touchStatusMessageCode, intptr_t touchStatusContextPtr, NhStrZeroTrmt zoomMessageCode,
    intptr_t zoomContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyTouchInputSeekerMessage "NativeInterface.ObjectsInvoke.ModifyTouchInputSeekerMessage"
/* AssetPathApplier kind and retry delay. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAssetPathApplierBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhSpecifyType */ specifyType, NhTypeFetcher /* float */ retryLength);
#define NH_NAME_ObjectsInvoke_ModifyAssetPathApplierBasic "NativeInterface.ObjectsInvoke.ModifyAssetPathApplierBasic"
/* The bundle entry prefix + the path (empty: none). */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAssetPathApplierPath)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhStrZeroTrmt assetPath);
#define NH_NAME_ObjectsInvoke_ModifyAssetPathApplierPath "NativeInterface.ObjectsInvoke.ModifyAssetPathApplierPath"
/* DigitalCalculateShifter factor mode, then value. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalShifterBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhFactorMode */ factorMode, NhTypeFetcher /* double */ factorValue);
#define NH_NAME_ObjectsInvoke_ModifyDigitalShifterBasic "NativeInterface.ObjectsInvoke.ModifyDigitalShifterBasic"
/* Its base value. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalShifterValue)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, double baseValue);
#define NH_NAME_ObjectsInvoke_ModifyDigitalShifterValue "NativeInterface.ObjectsInvoke.ModifyDigitalShifterValue"
/* Its cast after (true) or before the factor. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalShifterCastRule)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool afterOrBeforeFactor,
    double phase1Offset, double phase2Divider, double phase3Modulo, double phase4Step, double phase5Offset);
#define NH_NAME_ObjectsInvoke_ModifyDigitalShifterCastRule "NativeInterface.ObjectsInvoke.ModifyDigitalShifterCastRule"
/* AxisInputSeeker present. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAxisInputSeekerBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate);
#define NH_NAME_ObjectsInvoke_ModifyAxisInputSeekerBasic "NativeInterface.ObjectsInvoke.ModifyAxisInputSeekerBasic"
/* Widget events 19 (operating) and 20 (value) bound. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyAxisInputSeekerMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt operatingStatusMessageCode, intptr_t operatingStatusContextPtr,
    NhStrZeroTrmt valueMessageCode, intptr_t valueContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyAxisInputSeekerMessage "NativeInterface.ObjectsInvoke.ModifyAxisInputSeekerMessage"

/* ExpExtendedCanvasObjectDetail (ObjectsInvoke, 10): reading the host's own UI components. */
/* The float the value-link pattern names; false (nothing written, no error text, no report) for a pattern
 * without a link or a node without the pattern's component. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchNodeLinkableValueFloat)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ expectValueOuput, int32_t /* NhValueLinkPattern */ valueLinkPattern);
#define NH_NAME_ObjectsInvoke_FetchNodeLinkableValueFloat "NativeInterface.ObjectsInvoke.FetchNodeLinkableValueFloat"
/* Stroke size, shadow colour (0xRRGGBBAA). */
typedef NhBool (*NhFn_ObjectsInvoke_FetchShadowStrokeGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ strokeSizeOut, NhTypeRef /* NhColor */ strokeColor32Out);
#define NH_NAME_ObjectsInvoke_FetchShadowStrokeGeneral "NativeInterface.ObjectsInvoke.FetchShadowStrokeGeneral"
/* Speed scale, real-time flag, the frames' handle (the zero buffer unless the asset registry holds them). */
typedef NhBool (*NhFn_ObjectsInvoke_FetchImageFramingGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* float */ autoPlaySpeedScaleOut, NhTypeRef /* NhBool */ autoPlayUseRealtimeOut,
    NhTypeRef /* NhStrBuff */ spriteFrameHandleOutput);
#define NH_NAME_ObjectsInvoke_FetchImageFramingGeneral "NativeInterface.ObjectsInvoke.FetchImageFramingGeneral"
/* Target value (not the shown number), speed, real-time flag, bounds, display step (phase 4 of the display
 * cast), longest lag, least catch-up speed. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDigitalFormaterGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* double */ valueOut, NhTypeRef /* double */ speedPerSecOut,
    NhTypeRef /* NhBool */ speedUseRealtimeOut, NhTypeRef /* double */ inferiorBoundOut,
    NhTypeRef /* double */ superiorBoundOut, NhTypeRef /* double */ displayStepOut,
    NhTypeRef /* float */ displayMaxDelaySecOut, NhTypeRef /* double */ displayMinSpeedPerSecOut);
#define NH_NAME_ObjectsInvoke_FetchDigitalFormaterGeneral "NativeInterface.ObjectsInvoke.FetchDigitalFormaterGeneral"
/* Active mode, mount parent's handle, dragging, the handle of the "<DragMount>" node. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDragDeliverGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* int32_t NhDragActiveMode */ activeModeOut,
    NhTypeRef /* NhStrBuff */ dragMountParentHandleOut, NhTypeRef /* NhBool */ isHandlingOut,
    NhTypeRef /* NhStrBuff */ dragingMountOut);
#define NH_NAME_ObjectsInvoke_FetchDragDeliverGeneral "NativeInterface.ObjectsInvoke.FetchDragDeliverGeneral"
/* Entered and pressed nodes' handles, press and current pointer positions in the node's local space (press
 * camera). */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDragDeliverLastStatus)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ lastEnterObjectHandleOut,
    NhTypeRef /* NhStrBuff */ lastPointerPressObjectHandleOut,
    NhTypeRef /* NhFloatVector3D */ lastBeginPosition, NhTypeRef /* NhFloatVector3D */ lastTouchPosition);
#define NH_NAME_ObjectsInvoke_FetchDragDeliverLastStatus "NativeInterface.ObjectsInvoke.FetchDragDeliverLastStatus"
/* Deliverer-only flag, a drag over it. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDragReceiverGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhBool */ triggerDeliverOnlyOut, NhTypeRef /* NhBool */ isTargetEnteredOut);
#define NH_NAME_ObjectsInvoke_FetchDragReceiverGeneral "NativeInterface.ObjectsInvoke.FetchDragReceiverGeneral"
/* The dragged node's handle of its last event. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchDragReceiverLastStatus)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhStrBuff */ lastDragObjectHandleOut);
#define NH_NAME_ObjectsInvoke_FetchDragReceiverLastStatus "NativeInterface.ObjectsInvoke.FetchDragReceiverLastStatus"
/* Counting a press, hold length, repeat period. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchHoldTriggerGeneral)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhBool */ isHandlingOut, NhTypeRef /* float */ holdLengthOut,
    NhTypeRef /* float */ loopPeriodOut);
#define NH_NAME_ObjectsInvoke_FetchHoldTriggerGeneral "NativeInterface.ObjectsInvoke.FetchHoldTriggerGeneral"
/* Colour (0xRRGGBBAA), anchor mode. */
typedef NhBool (*NhFn_ObjectsInvoke_FetchModelGraphicSpecial)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhTypeRef /* NhColor */ textureColorOut, NhTypeRef /* NhBool */ isAnchorModeOut);
#define NH_NAME_ObjectsInvoke_FetchModelGraphicSpecial "NativeInterface.ObjectsInvoke.FetchModelGraphicSpecial"

/* ExpExtendedCanvasObjectModify (ObjectsInvoke, 22): the host's own UI components. */
/* ShadowEffectForStroke size, colour. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyShadowStrokeBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ strokeSize, NhTypeFetcher /* NhColor */ strokeColor32);
#define NH_NAME_ObjectsInvoke_ModifyShadowStrokeBasic "NativeInterface.ObjectsInvoke.ModifyShadowStrokeBasic"
/* SpriteFramesForImage speed scale, real time, frames. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyImageFramingBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ autoPlaySpeedScale, NhTypeFetcher /* NhBool */ autoPlayUseRealtime,
    NhTypeFetcher /* NhStrZeroTrmt */ spriteFrameHandle);
#define NH_NAME_ObjectsInvoke_ModifyImageFramingBasic "NativeInterface.ObjectsInvoke.ModifyImageFramingBasic"
/* DigitalCountableFormater speed, real time, bounds, display step (phase 4 only), lag, catch-up. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalFormaterBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* double */ speedPerSec, NhTypeFetcher /* NhBool */ speedUseRealtime,
    NhTypeFetcher /* double */ inferiorBound, NhTypeFetcher /* double */ superiorBound,
    NhTypeFetcher /* double */ displayStep, NhTypeFetcher /* float */ displayMaxDelaySec,
    NhTypeFetcher /* double */ displayMinSpeedPerSec);
#define NH_NAME_ObjectsInvoke_ModifyDigitalFormaterBasic "NativeInterface.ObjectsInvoke.ModifyDigitalFormaterBasic"
/* (never added) resetValue: clamped, bound event. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalFormaterValue)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, double value,
    NhBool disableDelay);
#define NH_NAME_ObjectsInvoke_ModifyDigitalFormaterValue "NativeInterface.ObjectsInvoke.ModifyDigitalFormaterValue"
/* (never added) one section appended or alone. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalFormaterDisplayRule)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt textFormater, double phase1Offset, double phase2Divider, double phase3Modulo,
    double phase4Step, double phase5Offset, int32_t /* NhDisplayFilterTarget */ filterTargetPattern,
    double filterLowerBoundInclude, double filterUpperBoundExclude);
#define NH_NAME_ObjectsInvoke_ModifyDigitalFormaterDisplayRule "NativeInterface.ObjectsInvoke.ModifyDigitalFormaterDisplayRule"
/* (never added) events 8 and 9. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDigitalFormaterMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt displayChangeMessageCode, intptr_t displayChangeContextPtr,
    NhStrZeroTrmt boundReachMessageCode, intptr_t boundReachContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyDigitalFormaterMessage "NativeInterface.ObjectsInvoke.ModifyDigitalFormaterMessage"
/* PointDragDeliver active mode. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDragDeliverBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t NhDragActiveMode */ activeMode);
#define NH_NAME_ObjectsInvoke_ModifyDragDeliverBasic "NativeInterface.ObjectsInvoke.ModifyDragDeliverBasic"
/* (never added) mount parent, auto-mount node. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDragDeliverBinding)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt dragMountParentHandle, NhStrZeroTrmt autoMountObjectHandle);
#define NH_NAME_ObjectsInvoke_ModifyDragDeliverBinding "NativeInterface.ObjectsInvoke.ModifyDragDeliverBinding"
/* (never added) auto-mount template. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDragDeliverAutoMountPrefab)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt assetAutoMountPrefab);
#define NH_NAME_ObjectsInvoke_ModifyDragDeliverAutoMountPrefab "NativeInterface.ObjectsInvoke.ModifyDragDeliverAutoMountPrefab"
/* (never added) events 10 and 11. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDragDeliverMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt dragStatusMessageCode, intptr_t dragStatusContextPtr, NhStrZeroTrmt dragMovedMessageCode,
    intptr_t dragMovedContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyDragDeliverMessage "NativeInterface.ObjectsInvoke.ModifyDragDeliverMessage"
/* PointDragReceiver deliverer only. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDragReceiverBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhBool */ triggerDeliverOnly);
#define NH_NAME_ObjectsInvoke_ModifyDragReceiverBasic "NativeInterface.ObjectsInvoke.ModifyDragReceiverBasic"
/* (never added) events 12 and 13. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyDragReceiverMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt dropReceiveMessageCode, intptr_t dropReceiveContextPtr,
    NhStrZeroTrmt pointEnterStatusMessageCode, intptr_t pointEnterStatusContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyDragReceiverMessage "NativeInterface.ObjectsInvoke.ModifyDragReceiverMessage"
/* PointHoldTrigger hold length, repeat period. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyHoldTriggerBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ holdLength, NhTypeFetcher /* float */ loopPeriod);
#define NH_NAME_ObjectsInvoke_ModifyHoldTriggerBasic "NativeInterface.ObjectsInvoke.ModifyHoldTriggerBasic"
/* (never added) events 14 and 15. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyHoldTriggerMessage)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    NhStrZeroTrmt holdActiveMessageCode, intptr_t holdActiveContextPtr,
    NhStrZeroTrmt countingStatusMessageCode, intptr_t countingStatusContextPtr);
#define NH_NAME_ObjectsInvoke_ModifyHoldTriggerMessage "NativeInterface.ObjectsInvoke.ModifyHoldTriggerMessage"
/* ModelGraphic asset; false without one, else colour, anchor mode. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyModelGraphicBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ modelAssetHandle, NhTypeFetcher /* NhColor */ textureColor,
    NhTypeFetcher /* NhBool */ isAnchorMode);
#define NH_NAME_ObjectsInvoke_ModifyModelGraphicBasic "NativeInterface.ObjectsInvoke.ModifyModelGraphicBasic"
/* MeshEraserForGraphic blocks, block step, skipped head. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyMeshEraserBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* int32_t */ displayMaxBlocks, NhTypeFetcher /* int32_t */ displayBlockStep,
    NhTypeFetcher /* int32_t */ skippedHeadCount);
#define NH_NAME_ObjectsInvoke_ModifyMeshEraserBasic "NativeInterface.ObjectsInvoke.ModifyMeshEraserBasic"
/* LocusForGraphic dot distance, offset, speed. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyPointsLocusImageBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* float */ objectDistance, NhTypeFetcher /* float */ objectOffset,
    NhTypeFetcher /* float */ moveSpeed);
#define NH_NAME_ObjectsInvoke_ModifyPointsLocusImageBasic "NativeInterface.ObjectsInvoke.ModifyPointsLocusImageBasic"
/* LocusForGraphic, soft one key; true clears the keys first. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyPointsLocusAddLocusPoint)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    float positionX, float positionY, float positionZ, float forwardX, float forwardY, float forwardZ,
    float progress);
#define NH_NAME_ObjectsInvoke_ModifyPointsLocusAddLocusPoint "NativeInterface.ObjectsInvoke.ModifyPointsLocusAddLocusPoint"
/* LocusForGraphic, soft target transform by handle. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyPointsLocusTargetObject)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern,
    NhStrZeroTrmt targetObject);
#define NH_NAME_ObjectsInvoke_ModifyPointsLocusTargetObject "NativeInterface.ObjectsInvoke.ModifyPointsLocusTargetObject"
/* PolygonGraphic sprite, material, pivot, colours, border. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyPolygonGraphicBasic)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool autoGenerate,
    NhTypeFetcher /* NhStrZeroTrmt */ assetSprite, NhTypeFetcher /* NhStrZeroTrmt */ assetMaterial,
    NhTypeFetcher /* NhFloatPoint2D */ radialPivot, NhTypeFetcher /* NhColor */ color32,
    NhTypeFetcher /* float */ borderThick, NhTypeFetcher /* NhColor */ borderColor32);
#define NH_NAME_ObjectsInvoke_ModifyPolygonGraphicBasic "NativeInterface.ObjectsInvoke.ModifyPolygonGraphicBasic"
/* PolygonGraphic, soft one vertex; false resets to it. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyPointsLocusAddPolarVector)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, NhBool appendOrReset,
    float radius, float degree);
#define NH_NAME_ObjectsInvoke_ModifyPointsLocusAddPolarVector "NativeInterface.ObjectsInvoke.ModifyPointsLocusAddPolarVector"
/* PolygonGraphic, soft vertex at 0 <= index < count. */
typedef NhBool (*NhFn_ObjectsInvoke_ModifyPointsLocusAdjustPolarVector)(NhStrZeroTrmt keyStr,
    int32_t /* NhMatchMode */ keyMatch, int32_t /* NhGropePattern */ gropePattern, int32_t index,
    NhTypeFetcher /* float */ radius, NhTypeFetcher /* float */ degree);
#define NH_NAME_ObjectsInvoke_ModifyPointsLocusAdjustPolarVector "NativeInterface.ObjectsInvoke.ModifyPointsLocusAdjustPolarVector"

/* ExpAssembly (ReflectionInvoke, 1): class shortcuts. */
/* Registers name as a shortcut for the class className of assemblyName; true when the shortcut now
 * stands for a class. */
typedef NhBool (*NhFn_ReflectionInvoke_AssemblyRegisterClassShortcut)(NhStrZeroTrmt name,
    NhStrZeroTrmt assemblyName, NhStrZeroTrmt className);
#define NH_NAME_ReflectionInvoke_AssemblyRegisterClassShortcut "NativeInterface.ReflectionInvoke.AssemblyRegisterClassShortcut"

/* ExpSettings (SettingsInvoke, 20): screen, time, paths, language and other settings. */
/* The host configuration's four resource roots through the four slots; an empty root arrives as the zero
 * buffer. */
typedef void (*NhFn_SettingsInvoke_FetchResourceRedirection)(NhTypeRef /* NhStrBuff */ assetRootOut,
    NhTypeRef /* NhStrBuff */ configRootOut, NhTypeRef /* NhStrBuff */ scriptRootOut,
    NhTypeRef /* NhStrBuff */ coreLaunchConfigOut);
#define NH_NAME_SettingsInvoke_FetchResourceRedirection "NativeInterface.SettingsInvoke.FetchResourceRedirection"
/* GetApplicationIdentifier, GetApplicationVersion: texts of the host's configuration. */
typedef NhStrBuff (*NhFn_SettingsInvoke_GetApplicationIdentifier)(void);
#define NH_NAME_SettingsInvoke_GetApplicationIdentifier "NativeInterface.SettingsInvoke.GetApplicationIdentifier"
typedef NhStrBuff (*NhFn_SettingsInvoke_GetApplicationVersion)(void);
#define NH_NAME_SettingsInvoke_GetApplicationVersion "NativeInterface.SettingsInvoke.GetApplicationVersion"
/* The screen's width in pixels (the runner's screen is 1920 x 1080). */
typedef int32_t (*NhFn_SettingsInvoke_GetScreenWidth)(void);
#define NH_NAME_SettingsInvoke_GetScreenWidth "NativeInterface.SettingsInvoke.GetScreenWidth"
/* The screen's height in pixels. */
typedef int32_t (*NhFn_SettingsInvoke_GetScreenHeight)(void);
#define NH_NAME_SettingsInvoke_GetScreenHeight "NativeInterface.SettingsInvoke.GetScreenHeight"
/* The screen's size in pixels, full-screen flag and refresh rate in hertz. */
typedef void (*NhFn_SettingsInvoke_SetResolution)(int32_t width, int32_t height, NhBool fullScreen,
    int32_t preferredRefreshRate);
#define NH_NAME_SettingsInvoke_SetResolution "NativeInterface.SettingsInvoke.SetResolution"
/* The screen's refresh rate in hertz. */
typedef float (*NhFn_SettingsInvoke_GetScreenRefreshRate)(void);
#define NH_NAME_SettingsInvoke_GetScreenRefreshRate "NativeInterface.SettingsInvoke.GetScreenRefreshRate"
/* Whole milliseconds since 1601-01-01 00:00 UTC on the wall clock. */
typedef int64_t (*NhFn_SettingsInvoke_GetSystemMilliSecondTime)(void);
#define NH_NAME_SettingsInvoke_GetSystemMilliSecondTime "NativeInterface.SettingsInvoke.GetSystemMilliSecondTime"
/* Game time (isScaled) or real time since the start, in seconds. */
typedef float (*NhFn_SettingsInvoke_GetPassedTimeInSeconds)(NhBool isScaled);
#define NH_NAME_SettingsInvoke_GetPassedTimeInSeconds "NativeInterface.SettingsInvoke.GetPassedTimeInSeconds"
/* The game time's scale before the call; when valueToSet is given, the scale then changes to it. */
typedef float (*NhFn_SettingsInvoke_SeekTimeScaleShiftRate)(NhTypeFetcher /* float */ valueToSet);
#define NH_NAME_SettingsInvoke_SeekTimeScaleShiftRate "NativeInterface.SettingsInvoke.SeekTimeScaleShiftRate"
/* The frame-rate limit before the call; when valueToSet is given, the limit then changes to it
 * (truncated toward zero). */
typedef float (*NhFn_SettingsInvoke_SeekFrameRateLimit)(NhTypeFetcher /* float */ valueToSet);
#define NH_NAME_SettingsInvoke_SeekFrameRateLimit "NativeInterface.SettingsInvoke.SeekFrameRateLimit"
/* The quality setting qualityKey: lastValueOutput receives its value before the call; when valueToSet
 * is given, it then changes to it. */
typedef NhBool (*NhFn_SettingsInvoke_SeekQualitySetting)(NhStrZeroTrmt qualityKey,
    NhTypeFetcher /* float */ valueToSet, NhTypeRef /* float */ lastValueOutput);
#define NH_NAME_SettingsInvoke_SeekQualitySetting "NativeInterface.SettingsInvoke.SeekQualitySetting"
typedef NhBool (*NhFn_SettingsInvoke_IsEnabledEditorMode)(void);
#define NH_NAME_SettingsInvoke_IsEnabledEditorMode "NativeInterface.SettingsInvoke.IsEnabledEditorMode"
/* GetDataPath, GetPersistentDataPath, GetStreamingAssetsPath, GetTemporaryCachePath,
 * GetPrivateDataPath: the host's folders. */
typedef NhStrBuff (*NhFn_SettingsInvoke_GetDataPath)(void);
#define NH_NAME_SettingsInvoke_GetDataPath "NativeInterface.SettingsInvoke.GetDataPath"
typedef NhStrBuff (*NhFn_SettingsInvoke_GetPersistentDataPath)(void);
#define NH_NAME_SettingsInvoke_GetPersistentDataPath "NativeInterface.SettingsInvoke.GetPersistentDataPath"
typedef NhStrBuff (*NhFn_SettingsInvoke_GetStreamingAssetsPath)(void);
#define NH_NAME_SettingsInvoke_GetStreamingAssetsPath "NativeInterface.SettingsInvoke.GetStreamingAssetsPath"
typedef NhStrBuff (*NhFn_SettingsInvoke_GetTemporaryCachePath)(void);
#define NH_NAME_SettingsInvoke_GetTemporaryCachePath "NativeInterface.SettingsInvoke.GetTemporaryCachePath"
typedef NhStrBuff (*NhFn_SettingsInvoke_GetPrivateDataPath)(void);
#define NH_NAME_SettingsInvoke_GetPrivateDataPath "NativeInterface.SettingsInvoke.GetPrivateDataPath"
/* The language's name ("English", ..., "Unknown"). */
typedef NhStrBuff (*NhFn_SettingsInvoke_GetSystemLanguageCode)(void);
#define NH_NAME_SettingsInvoke_GetSystemLanguageCode "NativeInterface.SettingsInvoke.GetSystemLanguageCode"
/* 0 none, 1 mobile data, 2 local area network. */
typedef int32_t (*NhFn_SettingsInvoke_GetNetworkReachability)(void);
#define NH_NAME_SettingsInvoke_GetNetworkReachability "NativeInterface.SettingsInvoke.GetNetworkReachability"

/* ExpSystem (SystemsInvoke, 8): the process: exit, the browser, the last-error slot, texts. */
/* Plants a hidden, never-saved, persistent root with an ApplicationExiter; from the next frame the exiter
 * force-stops the game system and quits with the code. */
typedef void (*NhFn_SystemsInvoke_ExitApplicationAsCode)(int32_t resultCode);
#define NH_NAME_SystemsInvoke_ExitApplicationAsCode "NativeInterface.SystemsInvoke.ExitApplicationAsCode"
/* The address to the engine's URL opening (recorded; no shell); a null address is refused. */
typedef void (*NhFn_SystemsInvoke_OpenUrlInBrowser)(NhStrZeroTrmt url);
#define NH_NAME_SystemsInvoke_OpenUrlInBrowser "NativeInterface.SystemsInvoke.OpenUrlInBrowser"
/* Enters terminate mode once: "Enter Terminate Mode: {0}" as a red fatal line and an engine error; later
 * calls change nothing. */
typedef void (*NhFn_SystemsInvoke_DiconnectNativeModuleAsError)(NhStrZeroTrmt errorHint);
#define NH_NAME_SystemsInvoke_DiconnectNativeModuleAsError "NativeInterface.SystemsInvoke.DiconnectNativeModuleAsError"
/* The text to the engine log as information when isLogEditor is set. */
typedef void (*NhFn_SystemsInvoke_SlientLog)(NhStrZeroTrmt content, NhBool isLogEditor);
#define NH_NAME_SystemsInvoke_SlientLog "NativeInterface.SystemsInvoke.SlientLog"
/* The host's last-error text (not cleared); the zero buffer when none. */
typedef NhStrBuff (*NhFn_SystemsInvoke_GetLastestObjectError)(void);
#define NH_NAME_SystemsInvoke_GetLastestObjectError "NativeInterface.SystemsInvoke.GetLastestObjectError"
/* Unloads unused assets, then collects garbage. */
typedef void (*NhFn_SystemsInvoke_GarbageCollectionForceCollect)(void);
#define NH_NAME_SystemsInvoke_GarbageCollectionForceCollect "NativeInterface.SystemsInvoke.GarbageCollectionForceCollect"
/* One pass of the asset manager, then of the input/output manager. */
typedef void (*NhFn_SystemsInvoke_ForceRoutineAsyncSystem)(void);
#define NH_NAME_SystemsInvoke_ForceRoutineAsyncSystem "NativeInterface.SystemsInvoke.ForceRoutineAsyncSystem"
/* The text copied into a per-update buffer; the zero buffer for empty or null. */
typedef NhStrBuff (*NhFn_SystemsInvoke_TemporaryStringForInterface)(NhStrZeroTrmt content);
#define NH_NAME_SystemsInvoke_TemporaryStringForInterface "NativeInterface.SystemsInvoke.TemporaryStringForInterface"

/* ExpNetwork (SystemsInvoke, 3): URL requests. */
/* Starts a request (NativeUrlRequester) and returns its handle "Url<n>" as a per-update text; nothing is
 * sent before the next tick. The header list is zero-separated "name=value" texts (null: none); a non-null
 * body, even an empty one, makes a POST. A negative offset or limit counts as 0, a time-out of 0 or less
 * keeps the default of 100 s. An address that is not absolute http or https fails (reported, the zero
 * buffer) and no request remains. */
typedef NhStrBuff (*NhFn_SystemsInvoke_NetworkUrlProgress)(NhStrZeroTrmt url, NhStrBuff postHederList,
    NhStrBuff postData, NhBool fetchHeader, NhBool fetchContentDefault, int64_t contentOffset,
    int64_t contentLimit, int32_t timeoutMSEL, void* contextPtr);
#define NH_NAME_SystemsInvoke_NetworkUrlProgress "NativeInterface.SystemsInvoke.NetworkUrlProgress"
/* Does nothing; false. */
typedef NhBool (*NhFn_SystemsInvoke_NetworkUrlCancel)(NhStrZeroTrmt networkHandle);
#define NH_NAME_SystemsInvoke_NetworkUrlCancel "NativeInterface.SystemsInvoke.NetworkUrlCancel"
/* Does nothing and writes nothing; false. */
typedef NhBool (*NhFn_SystemsInvoke_NetworkUrlFetchStatus)(NhStrZeroTrmt networkHandle,
    NhTypeRef /* NhStrBuff */ infoOutput);
#define NH_NAME_SystemsInvoke_NetworkUrlFetchStatus "NativeInterface.SystemsInvoke.NetworkUrlFetchStatus"

/* ExpPreference (SystemsInvoke, 12): stored preferences. */
/* Stored preferences: keys are texts used as they are (a null key fails the call); a getter answers
 * false and writes nothing for an absent key. PreferenceDeleteAll empties the store. */
typedef void (*NhFn_SystemsInvoke_PreferenceDeleteAll)(void);
#define NH_NAME_SystemsInvoke_PreferenceDeleteAll "NativeInterface.SystemsInvoke.PreferenceDeleteAll"
/* Writes the store now; a failed save is reported and the changes stay for the next save. */
typedef void (*NhFn_SystemsInvoke_PreferenceSave)(void);
#define NH_NAME_SystemsInvoke_PreferenceSave "NativeInterface.SystemsInvoke.PreferenceSave"
typedef NhBool (*NhFn_SystemsInvoke_PreferenceHasKey)(NhStrZeroTrmt key);
#define NH_NAME_SystemsInvoke_PreferenceHasKey "NativeInterface.SystemsInvoke.PreferenceHasKey"
typedef void (*NhFn_SystemsInvoke_PreferenceDeleteKey)(NhStrZeroTrmt key);
#define NH_NAME_SystemsInvoke_PreferenceDeleteKey "NativeInterface.SystemsInvoke.PreferenceDeleteKey"
typedef NhBool (*NhFn_SystemsInvoke_PreferenceGetFloat)(NhStrZeroTrmt key, NhTypeRef /* float */ valueOut);
#define NH_NAME_SystemsInvoke_PreferenceGetFloat "NativeInterface.SystemsInvoke.PreferenceGetFloat"
typedef void (*NhFn_SystemsInvoke_PreferenceSetFloat)(NhStrZeroTrmt key, float value);
#define NH_NAME_SystemsInvoke_PreferenceSetFloat "NativeInterface.SystemsInvoke.PreferenceSetFloat"
typedef NhBool (*NhFn_SystemsInvoke_PreferenceGetInteger)(NhStrZeroTrmt key,
    NhTypeRef /* int32_t */ valueOut);
#define NH_NAME_SystemsInvoke_PreferenceGetInteger "NativeInterface.SystemsInvoke.PreferenceGetInteger"
typedef void (*NhFn_SystemsInvoke_PreferenceSetInteger)(NhStrZeroTrmt key, int32_t value);
#define NH_NAME_SystemsInvoke_PreferenceSetInteger "NativeInterface.SystemsInvoke.PreferenceSetInteger"
/* A text slot receives a host buffer; a key holding a buffer reads as its Base64 text. */
typedef NhBool (*NhFn_SystemsInvoke_PreferenceGetString)(NhStrZeroTrmt key,
    NhTypeRef /* NhStrBuff */ valueOut);
#define NH_NAME_SystemsInvoke_PreferenceGetString "NativeInterface.SystemsInvoke.PreferenceGetString"
/* A null text stores the empty text. */
typedef void (*NhFn_SystemsInvoke_PreferenceSetString)(NhStrZeroTrmt key, NhStrZeroTrmt value);
#define NH_NAME_SystemsInvoke_PreferenceSetString "NativeInterface.SystemsInvoke.PreferenceSetString"
/* Decodes the Base64 text of any text entry (a text that is not Base64 fails the call). */
typedef NhBool (*NhFn_SystemsInvoke_PreferenceGetBuffer)(NhStrZeroTrmt key,
    NhTypeRef /* NhStrBuff */ valueOut);
#define NH_NAME_SystemsInvoke_PreferenceGetBuffer "NativeInterface.SystemsInvoke.PreferenceGetBuffer"
/* Stores the buffer as Base64 text; a null buffer is refused. */
typedef void (*NhFn_SystemsInvoke_PreferenceSetBuffer)(NhStrZeroTrmt key, NhStrBuff value);
#define NH_NAME_SystemsInvoke_PreferenceSetBuffer "NativeInterface.SystemsInvoke.PreferenceSetBuffer"

/* ---- The module's callbacks: the host looks each up by name through ObtainNativeFunction on every
 * call; a module exports only those it answers. Texts handed to a callback are valid during the
 * call only; a "const char*" result is the module's own and is copied at once. ---- */

/* A widget event: the widget's handle, the event (NhWidgetEventType), the changed text and value,
 * and the message code and context pointer that the widget was made or bound with. The result is
 * not used. */
typedef NhBool (*NhCb_EventsInvoke_OnWidgetEvent)(NhStrZeroTrmt handleCode,
    int32_t /* NhWidgetEventType */ widgetEventType,
    NhStrZeroTrmt changedString, double changedValue, NhStrZeroTrmt messageCode, intptr_t contextPtr);
#define NH_NAME_EventsInvoke_OnWidgetEvent "NativeInterface.EventsInvoke.OnWidgetEvent"
/* The host reads no file itself and asks the module for the bytes of one: while the callback runs
 * the module pushes them, block by block, with NhFn_HeuristicInvoke_PushExpectedContextBuffer
 * (passing contextPtr) and answers 0 or more; a negative answer, or a result pushed with hasError,
 * fails the question. */
typedef int32_t (*NhCb_HeuristicInvoke_OnExpectUnresolvableFileData)(NhStrZeroTrmt location, void* contextPtr);
#define NH_NAME_HeuristicInvoke_OnExpectUnresolvableFileData "NativeInterface.HeuristicInvoke.OnExpectUnresolvableFileData"
/* The dependences of a bundle: pushed with NhFn_HeuristicInvoke_PushExpectedBundleDependence while
 * the callback runs; true when the module answered. */
typedef NhBool (*NhCb_HeuristicInvoke_OnExpectUnresolvableBundleDependences)(NhStrZeroTrmt bundleLocation,
    void* contextPtr);
#define NH_NAME_HeuristicInvoke_OnExpectUnresolvableBundleDependences "NativeInterface.HeuristicInvoke.OnExpectUnresolvableBundleDependences"
/* An asset handle the host does not know: the module answers the handle to use instead, or null
 * (or an empty text) for none. contextPtr is always null. */
typedef const char* (*NhCb_HeuristicInvoke_OnExpectUnresolvableAssetHandle)(NhStrZeroTrmt assetHandle,
    void* contextPtr);
#define NH_NAME_HeuristicInvoke_OnExpectUnresolvableAssetHandle "NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetHandle"
/* The bundle location that holds the asset of that path, or null for none. */
typedef const char* (*NhCb_HeuristicInvoke_OnExpectUnresolvableAssetBundleLocation)(NhStrZeroTrmt assetPath);
#define NH_NAME_HeuristicInvoke_OnExpectUnresolvableAssetBundleLocation "NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetBundleLocation"
/* Another path for an asset that its bundle does not hold (the asset's handle, its path, the
 * redirected path tried so far), or null for none. */
typedef const char* (*NhCb_HeuristicInvoke_OnExpectUnresolvableAssetRedirection)(NhStrZeroTrmt assetHandle,
    NhStrZeroTrmt assetPath, NhStrZeroTrmt redirectPath);
#define NH_NAME_HeuristicInvoke_OnExpectUnresolvableAssetRedirection "NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetRedirection"
/* A class shortcut the host does not know; the module may register it
 * (NhFn_ReflectionInvoke_AssemblyRegisterClassShortcut) before returning. */
typedef void (*NhCb_ReflectionInvoke_OnAssemblyUnknownShortcut)(NhStrZeroTrmt shortcut);
#define NH_NAME_ReflectionInvoke_OnAssemblyUnknownShortcut "NativeInterface.ReflectionInvoke.OnAssemblyUnknownShortcut"
/* An external kit's status text of that kind. */
typedef const char* (*NhCb_ExternalInvoke_ExternalFetchSystemStatus)(int32_t statusType);
#define NH_NAME_ExternalInvoke_ExternalFetchSystemStatus "NativeInterface.ExternalInvoke.ExternalFetchSystemStatus"
/* The result of a sign-in (NhFn_ExternalInvoke_ExternalCallModuleSignValidateLogin); hasResultError
 * is -1 when no kit is present. */
typedef void (*NhCb_ExternalInvoke_ExternalOnSignValidateLoginCallback)(NhStrZeroTrmt signEntryMode,
    int32_t hasResultError, NhStrZeroTrmt userKeyId, NhStrZeroTrmt verifyStamp, NhStrZeroTrmt signKeyword,
    NhStrZeroTrmt hostUserName, NhStrZeroTrmt resultDescription);
#define NH_NAME_ExternalInvoke_ExternalOnSignValidateLoginCallback "NativeInterface.ExternalInvoke.ExternalOnSignValidateLoginCallback"
/* Inspection of the module's script runtime, for a debugging front: three texts, and six
 * collections whose records the module pushes through the InspectInvoke entry points while the
 * callback runs (their results are not used). */
typedef const char* (*NhCb_InspectInvoke_FetchCurrentDebugCoreStat)(int32_t level);
#define NH_NAME_InspectInvoke_FetchCurrentDebugCoreStat "NativeInterface.InspectInvoke.FetchCurrentDebugCoreStat"
typedef const char* (*NhCb_InspectInvoke_FetchCurrentDebugCallDescription)(void);
#define NH_NAME_InspectInvoke_FetchCurrentDebugCallDescription "NativeInterface.InspectInvoke.FetchCurrentDebugCallDescription"
typedef const char* (*NhCb_InspectInvoke_FetchGlobalTracedStack)(NhBool forceFetchUnsafed);
#define NH_NAME_InspectInvoke_FetchGlobalTracedStack "NativeInterface.InspectInvoke.FetchGlobalTracedStack"
typedef int32_t (*NhCb_InspectInvoke_FetchCurrentActivingVelkCoroutines)(void);
#define NH_NAME_InspectInvoke_FetchCurrentActivingVelkCoroutines "NativeInterface.InspectInvoke.FetchCurrentActivingVelkCoroutines"
typedef int32_t (*NhCb_InspectInvoke_FetchCurrentActivingVelkSpaces)(void);
#define NH_NAME_InspectInvoke_FetchCurrentActivingVelkSpaces "NativeInterface.InspectInvoke.FetchCurrentActivingVelkSpaces"
typedef int32_t (*NhCb_InspectInvoke_FetchEditorObjectCustomParamBinaryKeys)(NhStrZeroTrmt objectHandle);
#define NH_NAME_InspectInvoke_FetchEditorObjectCustomParamBinaryKeys "NativeInterface.InspectInvoke.FetchEditorObjectCustomParamBinaryKeys"
typedef int32_t (*NhCb_InspectInvoke_FetchEditorObjectCustomParamBinaryData)(NhStrZeroTrmt objectHandle,
    int32_t paramID);
#define NH_NAME_InspectInvoke_FetchEditorObjectCustomParamBinaryData "NativeInterface.InspectInvoke.FetchEditorObjectCustomParamBinaryData"
typedef int32_t (*NhCb_InspectInvoke_FetchEditorObjectCustomShotcutPairs)(NhStrZeroTrmt objectHandle);
#define NH_NAME_InspectInvoke_FetchEditorObjectCustomShotcutPairs "NativeInterface.InspectInvoke.FetchEditorObjectCustomShotcutPairs"
typedef int32_t (*NhCb_InspectInvoke_FetchEditorObjectCoactionWorkingTags)(NhStrZeroTrmt objectHandle);
#define NH_NAME_InspectInvoke_FetchEditorObjectCoactionWorkingTags "NativeInterface.InspectInvoke.FetchEditorObjectCoactionWorkingTags"
/* The application gained or lost the focus; paused or resumed. */
typedef void (*NhCb_SystemsInvoke_OnApplicationFocus)(NhBool focusStatus);
#define NH_NAME_SystemsInvoke_OnApplicationFocus "NativeInterface.SystemsInvoke.OnApplicationFocus"
typedef void (*NhCb_SystemsInvoke_OnApplicationPause)(NhBool pauseStatus);
#define NH_NAME_SystemsInvoke_OnApplicationPause "NativeInterface.SystemsInvoke.OnApplicationPause"
/* A fatal report of the host while the module's calls are open. */
typedef void (*NhCb_SystemsInvoke_OnCriticalMessage)(NhStrZeroTrmt title, NhStrZeroTrmt content);
#define NH_NAME_SystemsInvoke_OnCriticalMessage "NativeInterface.SystemsInvoke.OnCriticalMessage"
/* A URL request's answer (NhFn_SystemsInvoke_NetworkUrlProgress), each with the request's handle
 * first and its context pointer last; contentTotal is the low 32 bits of the content's total
 * length. Terminate comes once at the end; Confirm after the headers, where the module sets
 * *fetchContent to 0 to skip the content; Content once per block of the body, answering how many
 * bytes it consumed. */
typedef void (*NhCb_SystemsInvoke_OnNetworkUrlResponceTerminate)(NhStrZeroTrmt urlHandle,
    int32_t /* NhWebStatus */ resultType, NhStrZeroTrmt resultName, NhStrZeroTrmt resultText, int32_t contentTotal,
    void* contextPtr);
#define NH_NAME_SystemsInvoke_OnNetworkUrlResponceTerminate "NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate"
typedef void (*NhCb_SystemsInvoke_OnNetworkUrlResponceHeader)(NhStrZeroTrmt urlHandle, NhStrZeroTrmt headerName,
    NhStrZeroTrmt headerValue, void* contextPtr);
#define NH_NAME_SystemsInvoke_OnNetworkUrlResponceHeader "NativeInterface.SystemsInvoke.OnNetworkUrlResponceHeader"
typedef void (*NhCb_SystemsInvoke_OnNetworkUrlResponceConfirm)(NhStrZeroTrmt urlHandle, int32_t contentTotal,
    NhBool* fetchContent, void* contextPtr);
#define NH_NAME_SystemsInvoke_OnNetworkUrlResponceConfirm "NativeInterface.SystemsInvoke.OnNetworkUrlResponceConfirm"
typedef int32_t (*NhCb_SystemsInvoke_OnNetworkUrlResponceContent)(NhStrZeroTrmt urlHandle, NhStrBuff block,
    int32_t contentTotal, void* contextPtr);
#define NH_NAME_SystemsInvoke_OnNetworkUrlResponceContent "NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent"

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* NATIVEHOST_HOST_NATIVE_ENTRY_POINTS_H */
