// The program's command ids, by name: one name per command from the menu, bar or
// accelerator that sends it to the handler that takes it. The numbers are those of the
// shipped menus and of the plug-ins and settings that store them; they never change.
#pragma once

// clang-format off

// The main frame's menus, bars and accelerators.
inline constexpr unsigned kCmdNewDatabase           = 57600;
// Ids in the 57600s do not fit a signed 16-bit variable: 57601 would turn into -7935 there. Keep
// them unsigned, or wider than 16 bits, wherever they are stored or compared.
inline constexpr unsigned kCmdOpenDatabase          = 57601;
inline constexpr unsigned kCmdCloseDatabase         = 57602;
// Numbers within a group follow no order and come from several blocks, so membership of a group
// cannot be tested with a numeric range. Only the pairs named First and Last mark ranges.
inline constexpr unsigned kCmdDeleteDatabase        = 40111;
inline constexpr unsigned kCmdImportTextFile        = 40036;
inline constexpr unsigned kCmdPrintAbbreviatedList  = 40121;
inline constexpr unsigned kCmdPrintSetup            = 57606;
inline constexpr unsigned kCmdExit                  = 57665;
inline constexpr unsigned kCmdUndo                  = 57643;
inline constexpr unsigned kCmdCut                   = 57635;
inline constexpr unsigned kCmdPaste                 = 57637;
inline constexpr unsigned kCmdHelp                  = 57670;
inline constexpr unsigned kCmdContextHelp           = 57669;
inline constexpr unsigned kCmdGeneralBar            = 1136;
inline constexpr unsigned kCmdEditBar               = 1137;
// This one lies outside the run of the other two bars (1136 and 1137), so a bar's id cannot be
// worked out by counting from the first.
inline constexpr unsigned kCmdFormatBar             = 1045;
inline constexpr unsigned kCmdFieldNumbers          = 40131;
inline constexpr unsigned kCmdNewOutputStyle        = 40072;
inline constexpr unsigned kCmdOpenOutputStyle       = 40073;
inline constexpr unsigned kCmdConvertJournalFormats = 40104;
// The Show ids lie 8 above the Toggle ids of the document windows: 1141 and 1133 for the reference
// list, 1142 and 1134 for the term manager, 1143 and 1135 for the search. They are separate
// commands, so changing what one does leaves the other as it was.
inline constexpr unsigned kCmdShowReferenceList     = 1141;
inline constexpr unsigned kCmdShowSearch            = 1143;
inline constexpr unsigned kCmdOnlineSearch          = 40145;
inline constexpr unsigned kCmdFieldAndTypeEdit      = 40032;
inline constexpr unsigned kCmdProperties            = 40105;
inline constexpr unsigned kCmdRebuildDatabase       = 40077;
inline constexpr unsigned kCmdChangeSortOrder       = 40133;
inline constexpr unsigned kCmdOstrel                = 40142;
inline constexpr unsigned kCmdGettingStartedGuide   = 40146;
inline constexpr unsigned kCmdFullManual            = 40234;
inline constexpr unsigned kCmdUpdates               = 40148;
inline constexpr unsigned kCmdAbout                 = 57664;

// The record link commands of the current reference, and a chosen file's link into the
// editor's current link cell.
inline constexpr unsigned kCmdCitationIndexLink = 40154;
inline constexpr unsigned kCmdOpenUrlLink       = 40160;
inline constexpr unsigned kCmdLinkTo            = 40155;

// The "<Plugins>" placeholder of the Tools menu and the range of the plug-ins' commands
// that take its place.
inline constexpr unsigned kCmdPluginsPlaceholder = 40164;
// The range starts one above the placeholder, so a test from here up does not catch the
// placeholder itself. A zero-based place in the range is the id minus this value: 40170 gives 5.
inline constexpr unsigned kCmdFirstPlugin        = 40165;
// The last id belongs to the range, which makes 40196 - 40165 + 1 = 32 ids, so a 33rd plug-in
// command would have no number. No other constant in this header falls inside, and a new one must
// not either.
inline constexpr unsigned kCmdLastPlugin         = 40196;

// The document windows' frames.
inline constexpr unsigned kCmdToggleReferenceList = 1133;
inline constexpr unsigned kCmdToggleTermManager   = 1134;
inline constexpr unsigned kCmdToggleSearch        = 1135;
inline constexpr unsigned kCmdResetPosition       = 1144;
inline constexpr unsigned kCmdHideWindow          = 40029;

// The reference list window and its frame.
inline constexpr unsigned kCmdNewReference      = 40016;
inline constexpr unsigned kCmdEdit              = 40017;
// Distinct from kCmdDeleteDatabase (40111) in the main frame's group; take care not to swap the
// two similar names.
inline constexpr unsigned kCmdDelete            = 40018;
inline constexpr unsigned kCmdToggleMark        = 40047;
inline constexpr unsigned kCmdMarkAll           = 40048;
inline constexpr unsigned kCmdClearMarks        = 40049;
inline constexpr unsigned kCmdCopyBetween       = 40064;
inline constexpr unsigned kCmdDuplicate         = 40079;
inline constexpr unsigned kCmdSave              = 57603;
inline constexpr unsigned kCmdSpellCheck        = 40126;
inline constexpr unsigned kCmdListSettings      = 40078;
inline constexpr unsigned kCmdCloseList         = 40107;
inline constexpr unsigned kCmdExport            = 40112;
inline constexpr unsigned kCmdReferenceIndex    = 40118;
inline constexpr unsigned kCmdStandardDisplay   = 40119;
inline constexpr unsigned kCmdStyleDisplay      = 40120;
inline constexpr unsigned kCmdConvertLinks      = 40241;
inline constexpr unsigned kCmdDataVisualization = 40161;
// The clipboard commands are split between groups: cut (57635) and paste (57637) are with the main
// frame, and kCmdPasteAs (57639) is with the editor.
inline constexpr unsigned kCmdCopy              = 57634;
inline constexpr unsigned kCmdSaveAs            = 57604;

// The reference editor.
inline constexpr unsigned kCmdSaveAndNew      = 40106;
inline constexpr unsigned kCmdAssignRefId     = 40035;
inline constexpr unsigned kCmdCopyField       = 40056;
inline constexpr unsigned kCmdMoveField       = 40065;
inline constexpr unsigned kCmdFindReplace     = 40123;
inline constexpr unsigned kCmdPasteAs         = 57639;
inline constexpr unsigned kCmdScanKeywords    = 40043;
inline constexpr unsigned kCmdGoToLink        = 40130;
inline constexpr unsigned kCmdAttachFile      = 40230;
inline constexpr unsigned kCmdOpenFile        = 40227;
inline constexpr unsigned kCmdSpellCheckField = 40127;
// Previous has the higher number, so id - 40218 gives 0 for next and 1 for previous. Code that
// derives a direction from the number must allow for this.
inline constexpr unsigned kCmdPrevious        = 40219;
inline constexpr unsigned kCmdNext            = 40218;

// The term manager window.
inline constexpr unsigned kCmdToggleSynonyms  = 3302;
inline constexpr unsigned kCmdSaveSynonyms    = 3305;
inline constexpr unsigned kCmdQuickRetrieval  = 3307;
inline constexpr unsigned kCmdAddTerm         = 3309;
inline constexpr unsigned kCmdAddSynonym      = 3310;
inline constexpr unsigned kCmdExtractSynonym  = 3321;
inline constexpr unsigned kCmdCancelSynonyms  = 3324;
inline constexpr unsigned kCmdCombineTerms    = 3326;
inline constexpr unsigned kCmdGlobalEdit      = 3327;
inline constexpr unsigned kCmdCopyPeriodicals = 40128;
inline constexpr unsigned kCmdPurge           = 40114;
inline constexpr unsigned kCmdMergeJournals   = 40129;
// One below kCmdPrintDirect (57608), which is a command of its own in the printing group.
inline constexpr unsigned kCmdPrint           = 57607;

// The search window.
inline constexpr unsigned kCmdStartSearch     = 4001;
inline constexpr unsigned kCmdStrategyFiles   = 4003;
inline constexpr unsigned kCmdInsertParameter = 4004;
inline constexpr unsigned kCmdDeleteParameter = 4005;
inline constexpr unsigned kCmdClearAll        = 4006;
// Or, and, not take 4007, 4008 and 4009 in that order, inside the unbroken run from 4003 to 4011;
// a new search command cannot be squeezed in between.
inline constexpr unsigned kCmdOrSub           = 4007;
inline constexpr unsigned kCmdAndSub          = 4008;
inline constexpr unsigned kCmdNotSub          = 4009;
inline constexpr unsigned kCmdPreviousSearch  = 4010;
inline constexpr unsigned kCmdLastSearches    = 4011;
inline constexpr unsigned kCmdInternetSearch  = 4221;
inline constexpr unsigned kCmdBrowse          = 4223;
// A separate id from kCmdBrowse (4223), so code that handles, enables or disables browsing has to
// name both for the two ways in to behave alike.
inline constexpr unsigned kCmdBrowseMenu      = 40096; // Browse in the grid's context menu
inline constexpr unsigned kCmdSessionLog      = 4224;
inline constexpr unsigned kCmdSelectHosts     = 4283;

// The output style window.
inline constexpr unsigned kCmdInsertFieldKey    = 7121;
// Each of the two Key ids lies 167 below its plain counterpart: 7121 and 7288 for inserting a
// field, 7122 and 7289 for its properties. A change to one command usually concerns its partner
// too.
inline constexpr unsigned kCmdFieldPropsKey     = 7122;
inline constexpr unsigned kCmdInsertField       = 7288;
inline constexpr unsigned kCmdFieldProps        = 7289;
inline constexpr unsigned kCmdGroupLeft         = 7290;
inline constexpr unsigned kCmdGroupRight        = 7291;
inline constexpr unsigned kCmdSeparator         = 7307;
inline constexpr unsigned kCmdTab               = 7308;
inline constexpr unsigned kCmdLineBreak         = 7309;
inline constexpr unsigned kCmdParagraph         = 7310;
inline constexpr unsigned kCmdPageBreak         = 7311;
inline constexpr unsigned kCmdCheckSyntax       = 7314;
inline constexpr unsigned kCmdStyleProperties   = 7472;
inline constexpr unsigned kCmdCopyTemplateField = 7474;
inline constexpr unsigned kCmdCopyDefinition    = 7475;
inline constexpr unsigned kCmdPropsFirst        = 7150;
// Inclusive end of the range: 7150 to 7160 makes 11 ids, and 7153 is at zero-based place 3. Ids in
// between have no names of their own here, so a search for a constant will not find them.
inline constexpr unsigned kCmdPropsLast         = 7160;
// Listed right after the range but outside it, so a range test on 7150 to 7160 does not catch this
// command.
inline constexpr unsigned kCmdResetFromStyle    = 7297;

// The term lists, options and mark commands of the program.
inline constexpr unsigned kCmdOptions         = 1132;
inline constexpr unsigned kCmdShowTermManager = 1142;
// Starts an unbroken run up to 40079 whose members are spread over this group, the main frame's
// and the reference list's. Check a new number against the whole header, not just its own group.
inline constexpr unsigned kCmdKeepVisible     = 40071;
inline constexpr unsigned kCmdPeriodicals     = 40074;
inline constexpr unsigned kCmdSynonyms        = 40075;
inline constexpr unsigned kCmdFollowEditor    = 40076;
inline constexpr unsigned kCmdCasing          = 40139;
inline constexpr unsigned kCmdPhrases         = 40140;

// Batch operations.
inline constexpr unsigned kCmdBatchDuplicates = 40037;
// Easily confused with kCmdScanKeywords (40043), which belongs to the reference editor.
inline constexpr unsigned kCmdKeywordScan     = 40110;
inline constexpr unsigned kCmdKeywordSort     = 40141;

// The word processor menu.
inline constexpr unsigned kCmdReturnToWordProcessor  = 40200;
inline constexpr unsigned kCmdInsertMarked           = 40210;
inline constexpr unsigned kCmdFormatBibliography     = 40205;
inline constexpr unsigned kCmdImportTravelingLibrary = 40206;
inline constexpr unsigned kCmdPreferences            = 40207;

// Printing and bibliographies.
inline constexpr unsigned kCmdPrintDirect          = 57608;
inline constexpr unsigned kCmdPrintPreview         = 57609;
// Numbered near the output style window's ids, not with the printing commands listed beside it.
inline constexpr unsigned kCmdGenerateBibliography = 7116;
// clang-format on
