// The citation smart tags as Writer's own smart tags: a recognizer service that marks each
// temporary citation of the paragraph Writer hands it (CCiteRecognizer's rule) and an action
// service that offers the format verb on those marks (CCiteAction's). Writer finds both by
// their services, "com.sun.star.smarttags.SmartTagRecognizer" and "...SmartTagAction", and
// shows the verb in the smart-tag submenu of the marked text's context menu.
//
// Writer counts smart-tag types and verbs from 0 where the add-in's classes count from 1:
// type index 0 is the add-in's tag 1; verb ids are the add-in's own (1).
//
// Thread: the office's main thread (Writer recognizes while idle and runs verbs from menus).
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

namespace penroost {

inline constexpr char kCiteRecognizerImplementation[] = "vnd.vellicor.penroost.CiteRecognizer";
inline constexpr char kCiteActionImplementation[] = "vnd.vellicor.penroost.CiteAction";

com::sun::star::uno::Reference<com::sun::star::uno::XInterface> SAL_CALL
CreateCiteRecognizer(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context);
rtl::OUString SAL_CALL CiteRecognizerName();
com::sun::star::uno::Sequence<rtl::OUString> SAL_CALL CiteRecognizerServices();

com::sun::star::uno::Reference<com::sun::star::uno::XInterface> SAL_CALL
CreateCiteAction(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> &context);
rtl::OUString SAL_CALL CiteActionName();
com::sun::star::uno::Sequence<rtl::OUString> SAL_CALL CiteActionServices();

} // namespace penroost
