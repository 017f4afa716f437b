#pragma once

#include <QColor>
#include <QImage>
#include <QDataStream>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <unordered_set>
#include <vector>

#include "document/CMemoryBudget.h"
#include "model/CGroupIndex.h"
#include "model/CKeyFrame.h"
#include "model/CKeyFrameTrack.h"
#include "renderers/CDrawnPostEffects.h"
#include "selection/CGroupTreeListItem.h"

class C2DMesh;
class CAudioSample;
class CAudioSampleViewer;
class CDrawnCommit;
class CFrame;
class CFrameArray;
class CGroupsTree;
class CMainToolBar;
class CRenderArea;
class CResolution;
class CTexture;
class CTimelinePanel;
class QFile;
class QIODevice;

// The one open document: objects, brush textures, group objects, keyframe
// markers and tracks, page, grid, frame range, post effects, the last
// export targets and the audio reference, plus the run-time state of the
// drawing (current frame, file path, undo stack). The canvas creates it and
// keeps it for the whole run; new documents, opened files and undo reset it
// in place. Every subsystem reads and writes its members directly.
class CDrawn : public QObject
{
    Q_OBJECT

public:
    // The newest format written; older "VEL" versions down to 1 are read.
    static constexpr int FormatVersion = 22;
    // Most keyframes a document read from a file may hold in all (each
    // vertex keeps one per frame); a file claiming more is refused.
    static qint64 MaxKeyFramesPerDocument;
    // The keyframes a file may declare on this machine, checked before any
    // of them is unpacked: MaxKeyFramesPerDocument, or fewer when they would
    // take more than half of the physical memory.
    static qint64 KeyFrameBudget();
    // Why a file over that budget is refused.
    static QString KeyFrameBudgetMessage(qint64 budget);
    // Memory all undo steps together may hold; 0 (the default) takes it
    // from the machine (UndoHistoryBudget). Tests set a small one.
    static qint64 UndoHistoryBudgetBytes;
    static qint64 UndoHistoryBudget();
    // Largest file read as a legacy text document; a larger file without
    // the binary marker is no document.
    static constexpr qint64 MaxTextDocumentBytes = qint64(256) << 20;

    explicit CDrawn(CRenderArea* area);
    ~CDrawn() override;

    CDrawn(const CDrawn&) = delete;
    CDrawn& operator=(const CDrawn&) = delete;

    int getCurrentLastIndex() const { return currentLastIndex; }
    QList<CDrawnCommit*> getChanges() const;
    // The main tool bar's background-colour swatch shows backgroundColor.
    void updateWidgets();

    // Textures
    // Takes the texture in place of the document's of the same name (every
    // pen using that one then uses it), or adds it; returns the texture the
    // document keeps: the one given, or its own when that holds the same
    // picture (the one given is deleted then).
    CTexture* replaceOrAddTexture(CTexture* texture);
    void resetTextures();
    void deleteTexture(CTexture* texture);
    void clearTextures();
    bool containTexture(CTexture* texture) const;
    bool containTextureByName(const QString& name) const;
    CTexture* getTextureByName(const QString& name) const;
    CTexture* findTexture(const QString& name) const;

    // Groups
    C2DMesh* createGroup(C2DMesh* selection, QString name, bool addToTree);
    C2DMesh* addSelectionToExistingGroup(C2DMesh* selection, QString name);
    void deleteGroup(C2DMesh* group);
    bool removeGroup(C2DMesh* group, bool deleteIt, bool removeFromTree);
    void clearGroups();
    // Deletes the groups from position `first` of the list on, unbinding
    // their tracks; their rows stay until the groups tree is rebuilt.
    void deleteGroupsFrom(size_t first);
    void removeMeshFromGroups(C2DMesh* object);
    // The same for many objects at once, each group walked once.
    void removeMeshesFromGroups(const std::vector<C2DMesh*>& objects);
    // Takes these objects out of the frame and of their groups in one pass
    // and returns those the frame held, cut loose from everything that
    // stays, for the caller to hand to the reaper (CObjectReaper).
    std::vector<C2DMesh*> takeOutObjects(CFrame* frame, const std::vector<C2DMesh*>& objects);
    QStringList getGroupNames() const;
    C2DMesh* getGroupByName(const QString& name) const;
    // The spotlight's group, named "spotlight" in any case: no skin and no
    // staple's group.
    static bool isSpotlightGroup(const C2DMesh* group);
    QList<C2DMesh*> getAllGroupByName(const QString& name) const;
    void refreshAllVerticesLockState();
    // The lock state of every group member, as each group's own refresh
    // (C2DMesh::refreshVerticesLockState) in list order would leave it, in
    // one walk of the groups.
    void refreshGroupMembersLockState();

    // The group list changes through these, which keep its index: a group
    // made elsewhere (a reader, a snapshot, an import) joins the list with
    // its members; a listed group enters the vertices added through its own
    // methods itself, while vertices pushed onto its list directly from
    // position `from` on are announced; a rename goes through renameGroup;
    // an object whose vertices were handed to another announces it.
    void addGroup(C2DMesh* group);
    void groupMembersAdded(C2DMesh* group, size_t from = 0);
    void renameGroup(C2DMesh* group, const QString& name);
    void objectMergedInto(const C2DMesh* from, const C2DMesh* to);
    // The groups that may hold vertices of object (a superset of those
    // that do), without walking the list.
    CGroupIndex::Groups groupsHolding(const C2DMesh* object) const;
    // True when the index matches the group list; why says what differs.
    bool groupIndexMatches(QString* why = nullptr) const;
    // About `count` more objects are about to join groups: the index makes
    // room for them at once.
    void expectGroupedObjects(size_t count) { groupIndex.reserveObjects(count); }

    // Keyframe markers of the current track
    QVector<CKeyFrame> getKeyframesInOrder() const;
    CKeyFrame* getKeyframesByFrameIndex(quint64 frame);
    bool removeKeyFrameByFrameIndex(quint64 frame);
    void removeKeyFrameRange(qint64 from, qint64 to);
    bool containKeyFrame(qint64 frame) const;

    // Frames
    void saveFrameToCurrentKeyFrame();
    void resetAnimationData();
    CFrame* getFrame() const;

    // Audio
    bool audioError() const { return isAudioError; }
    QString getAudioErrorMessage() const { return audioErrorMessage; }
    QString getAudioFileNameDuringError() const { return audioFileNameDuringError; }
    float getSampleStartPositionDuringFileError() const { return sampleStartPositionDuringFileError; }
    void clearAudio();

    // Fixed test shapes, each appended to the current frame.
    void addQuad();
    void addCircle();
    void addRectangle();
    void addTriangle();
    void addHalfCircle();
    void addStar();

    // Undo snapshots
    void commit();
    // Pushes an undo step the caller has made (taking it over), as commit
    // pushes its snapshot. The oldest steps are dropped beyond the history
    // size and while the steps together hold more than UndoHistoryBudget;
    // the newest step always stays.
    void commit(CDrawnCommit* step);
    void rollback();
    // Lets the newest step look at the document before the groups panel is
    // cleared for the rollback that follows.
    void prepareRollback();
    // Drops the newest snapshot without restoring it: a command that took
    // its undo point and then failed leaves no step behind.
    void discardNewestCommit();
    // Unsaved changes: a snapshot to undo, or an edit whose snapshot the
    // history limit has dropped (undoing all that is left does not bring
    // the saved document back then). The title's "*" says the same.
    bool hasChanges() const { return !changes.isEmpty() || changesBeyondUndo; }
    bool canUndo() const { return !changes.isEmpty(); }

    // New, open, import and save
    void newDrawn(const CResolution& resolution, QColor color);
    // `reading`, when given, is told how much of the file is read (0 to 1);
    // false from it stops the read as a failure with no error.
    bool load(QString path, bool replacing, const std::function<bool(double)>& reading = {});
    bool save();
    bool saveAs();
    // Writes the document as it is now to another file without becoming
    // that file: its path, window title, undo stack and unsaved state stay.
    bool saveCopy(const QString& path);
    // Writes into device what saveCopy writes to the file at path.
    bool writeCopy(QIODevice& device, const QString& path);
    void verifyAndCorrectFileExtension();
    void clearChanges();
    // Why the last load or save failed (empty after a success).
    QString getLastError() const { return lastError; }
    // What the user is told of the textures the last load brought without
    // their pictures, naming them; empty when every picture was read.
    QString unreadTexturePicturesText() const;

    // The binary document format
    bool saveBinary();
    bool loadBinary(QFile& file, QString path, bool replacing, const std::function<bool(double)>& reading = {});
    // The whole stream of the current document, as saveBinary writes it.
    bool writeBinary(QIODevice& device);
    // Reads a whole document (binary or legacy text) into this document,
    // which must be fresh (as constructed). Nothing outside it changes; a
    // file that needs more memory than there is fails like a damaged one.
    bool readDocument(QIODevice& device, const QString& path);
    static void writeGroupTree(QVector<CGroupTreeListItem> items, QDataStream* stream);
    static QVector<CGroupTreeListItem> readGroupTree(QDataStream* stream, unsigned int offset);

    // The legacy text format (read; the writer is kept for completeness)
    // parseBytes: what its parse holds, where the caller weighed the text
    // already (-1: weighed here).
    bool setContentAsText(QString text, bool opening, qint64 parseBytes = -1);
    QString getContentAsText();

    // Helpers of both readers: brush links from stored object positions
    // (brush-nature targets only) and handle objects tied to the vertices
    // their stored links name (from the given object position on).
    void linkBrushIndexes(C2DMesh* object, const std::vector<int>& indexes);
    // A handle object read with the link it stores: the position of the
    // object whose vertex it serves (counted from where the read began) and
    // that vertex's. Readers hold these only until the handles are tied.
    struct HandleJoin
    {
        C2DMesh* handle = nullptr;
        int object = -1;
        int vertex = -1;
    };
    // `going` is asked at every join (it keeps its own pace); false stops
    // the tying (a cancelled read), which then answers false.
    bool tieHandleObjects(const std::vector<HandleJoin>& joins, int fromIndex,
                          const std::function<bool()>& going = {});

    // The groups tree as it should be stored: the groups panel's current
    // tree when there is one, else the tree kept with the document.
    QVector<CGroupTreeListItem> currentGroupsTree() const;

    // Neighbours reached through the main window; each may be null.
    CMainToolBar* getMainToolBar() const;
    CGroupsTree* getGroupsTree() const;
    CTimelinePanel* getTimelinePanel() const;
    CAudioSampleViewer* getAudioViewer() const;

    CDrawnPostEffects postEffects;
    qint64 currentFrame = 0;
    qint64 frameStart = 0;
    qint64 frameEnd = 100;
    qint64 frameRate = 30;
    qint64 frameIn = -1;
    qint64 frameOut = -1;
    float snapDivisor = 1.0f;
    bool isSnapToGridEnabled = false;
    QColor gridColor = QColor(0, 0, 0);
    QSize gridTileSize = QSize(50, 50);
    bool isGridEnabled = false;
    double gridLineThickness = 1.0;
    QVector<CKeyFrame> keyFrames;
    qint32 currentTrackIndex = 0;
    QVector<CKeyFrameTrack> tracks;
    qint32 width = 1920;
    qint32 height = 1080;
    CAudioSample* audioSample = nullptr;
    QString pngSequenceName;
    QString pngSequenceFolder;
    QString targetPath;
    QString spriteSheetPath;
    qint32 spriteSheetColumnCount = 2;
    QString videoPath;
    qint32 videoCodec = 2;
    qint32 videoQuality = 100;
    qint32 videoAudioRate = 48000;
    qint32 videoAudioBits = 16;
    bool isVideoSSAA = false;
    qint32 lastAnimationExportKind = 0;
    QColor backgroundColor = QColor(255, 255, 255);
    bool isTargetOnlySelection = false;
    QString filePath;
    CFrameArray* frameArray = nullptr;
    CRenderArea* renderArea = nullptr;
    std::vector<CTexture*> textures;
    std::vector<C2DMesh*> groups;
    bool isAudioError = false;
    QString audioErrorMessage;
    QString audioFileNameDuringError;
    float sampleStartPositionDuringFileError = 0;
    qint32 currentLastIndex = 0;
    QList<CDrawnCommit*> changes;
    bool changesBeyondUndo = false;

    // What a file read into this document may take: weighed before any of
    // it is unpacked. A document that reads a file for another sets it
    // from that one (the content it already holds counts when the file is
    // added to it).
    CMemoryBudget readBudget = CMemoryBudget(nullptr);
    // The textures the last load brought whose pictures could not be read:
    // they came without them. The readers name them as they go.
    QStringList unreadTexturePictures;

    // The groups tree kept with the document while no groups panel shows it.
    QVector<CGroupTreeListItem> groupsTree;
    // The audio reference read from a file, loaded once the read succeeded.
    bool hasPendingAudio = false;

private:
    void setWindowTitleText(const QString& text);
    // The current frame into the keyframes and the working keyframe markers
    // into the current track, as every written file holds them.
    void storeWorkingState();
    // The objects are about to be replaced: no tool may keep drawing on one.
    void forgetToolObjects();
    void repointTexture(CTexture* from, CTexture* to);
    void resetGrid();
    // The main tool bar's page-size box, grid and snap-to-grid buttons show
    // this document's page size and grid switches.
    void showPageAndGridInToolBar();
    void deleteAllGroups();
    void replaceTracksByDefault();
    void takeContentFrom(CDrawn& source);
    void mergeImportFrom(CDrawn& source, bool legacyText);
    void applyOpenedDocumentToWidgets();
    void loadPendingAudio();
    void addShape(const std::vector<QPointF>& points, bool straight);
    // readDocument without its guard against running out of memory.
    bool readDocumentContent(QIODevice& device, const QString& path);
    // Writes to the debug log why the text of the device, which does not
    // open an object, holds no document, as setContentAsText would.
    static void noteTextWithoutObject(QIODevice& device);

    CGroupIndex groupIndex;
    QString lastError;
    bool lastReadWasText = false;
    // A legacy text without textures keeps the textures the document has.
    bool textTexturesKept = false;
};
