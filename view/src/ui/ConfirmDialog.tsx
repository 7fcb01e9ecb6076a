// The confirm dialog: shows the UI store's pending question above everything else
// and answers it. Escape and a press outside the box answer false. The message is the
// dialog's description.
import { useId } from 'react';
import { useStore } from 'zustand';
import type { StoreApi } from 'zustand/vanilla';
import type { UiState } from '../stores/ui';
import { Modal } from './Modal';

export function ConfirmDialog({ store }: { store: StoreApi<UiState> }) {
  const confirm = useStore(store, (s) => s.confirm);
  const answer = useStore(store, (s) => s.answerConfirm);
  const messageId = useId();
  if (!confirm) return null;
  return (
    // A new question is a new frame, so the confirm button takes the focus again.
    <Modal
      key={confirm.id}
      title={confirm.title}
      onClose={() => answer(false)}
      className="modal--confirm"
      initialFocus=".button--danger"
      describedBy={messageId}
    >
      <h2 className="modal__title">{confirm.title}</h2>
      <p id={messageId} className="modal__message">
        {confirm.message}
      </p>
      <div className="modal__actions">
        <button type="button" className="button" onClick={() => answer(false)}>
          {confirm.cancelLabel}
        </button>
        <button type="button" className="button button--danger" onClick={() => answer(true)}>
          {confirm.confirmLabel}
        </button>
      </div>
    </Modal>
  );
}
